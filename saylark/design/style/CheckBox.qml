import QtQuick
import QtQuick.Shapes
import QtQuick.Templates as T
import Saylark.Design

// Every check box of the app: a rounded box filled with the accent and a white
// tick when checked, its label in the app's font and ink.
T.CheckBox {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)
    padding: 4
    spacing: Metrics.sm
    font: Metrics.font(Design.Regular, 14)

    indicator: Rectangle {
        readonly property bool on: control.checkState !== Qt.Unchecked
        // Grows with the text step, as the label beside it does.
        implicitWidth: Math.round(18 * DisplayPrefs.textFactor)
        implicitHeight: implicitWidth
        x: control.text ? (control.mirrored ? control.width - width - control.rightPadding : control.leftPadding)
                        : control.leftPadding + (control.availableWidth - width) / 2
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: 5
        opacity: control.enabled ? 1 : 0.45
        color: on ? (control.down ? Qt.darker(AppPalette.accentFixed, 1.15) : AppPalette.accentFixed)
                  : (control.down ? AppPalette.fill : AppPalette.surface)
        border.width: control.visualFocus ? 2 : (on ? 0 : 1.5)
        border.color: control.visualFocus ? AppPalette.accentBright : AppPalette.inkMuted

        Shape {
            // Drawn on an 18-point grid, scaled to the box.
            width: 18
            height: 18
            scale: parent.width / 18
            transformOrigin: Item.TopLeft
            visible: control.checkState === Qt.Checked
            antialiasing: true
            ShapePath {
                strokeColor: "white"
                strokeWidth: 2
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                joinStyle: ShapePath.RoundJoin
                startX: 4.5; startY: 9.5
                PathLine { x: 7.5; y: 12.5 }
                PathLine { x: 13.5; y: 5.5 }
            }
        }
        Rectangle {
            anchors.centerIn: parent
            width: 10
            height: 2
            radius: 1
            color: "white"
            visible: control.checkState === Qt.PartiallyChecked
        }
    }

    contentItem: Text {
        leftPadding: control.indicator && !control.mirrored ? control.indicator.width + control.spacing : 0
        rightPadding: control.indicator && control.mirrored ? control.indicator.width + control.spacing : 0
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: control.enabled ? AppPalette.ink : AppPalette.inkMuted
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
    }
}
