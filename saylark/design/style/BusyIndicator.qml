import QtQuick
import QtQuick.Templates as T
import Saylark.Design

// Every busy indicator of the app: twelve rounded spokes turning in steps.
// They are drawn in `palette.dark`, which the window sets to a secondary ink
// that reads on light and dark; over a filled button set it to the button's
// text colour.
T.BusyIndicator {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, implicitContentHeight + topPadding + bottomPadding)
    padding: 2

    // An id here only builds the content with the control, not deferred; nothing is built twice.
    contentItem: Item { // qmllint disable deferred-property-id
        id: spokes
        implicitWidth: 28
        implicitHeight: 28
        opacity: control.running ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { OpacityAnimator { duration: 200 } }

        property int step: 0
        Timer {
            interval: 80
            repeat: true
            running: control.running && spokes.visible
            onTriggered: spokes.step = (spokes.step + 1) % 12
        }

        Repeater {
            model: 12
            Rectangle {
                id: spoke
                required property int index
                // Qt 6.4's linter reads ids outside a delegate as unqualified; these bindings must stay live.
                // qmllint disable unqualified
                readonly property real size: Math.min(spokes.width, spokes.height)
                x: (spokes.width - width) / 2
                y: (spokes.height - size) / 2
                width: Math.max(2, size * 0.09)
                height: size * 0.28
                radius: width / 2
                color: control.palette.dark
                opacity: 0.2 + 0.8 * (1 - ((spokes.step - index + 12) % 12) / 11)
                // qmllint enable unqualified
                transform: Rotation {
                    origin.x: spoke.width / 2
                    origin.y: spoke.size / 2
                    angle: spoke.index * 30
                }
            }
        }
    }
}
