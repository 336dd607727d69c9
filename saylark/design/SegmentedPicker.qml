import QtQuick
import QtQuick.Controls
import Saylark.Design

// A row of exclusive text segments; the arrow keys move between them.
// `current` is the chosen index; `picked` asks for another.
FocusScope {
    id: picker
    property var labels: []
    property int current: 0
    property string accessibleName
    signal picked(int index)
    implicitWidth: Math.max(240, segments.implicitWidth + 4)
    implicitHeight: Math.max(32, label.implicitHeight + 12)
    activeFocusOnTab: true
    Accessible.role: Accessible.PageTabList
    Accessible.name: accessibleName

    function step(by) {
        if (!enabled || labels.length === 0) return
        picked((current + by + labels.length) % labels.length)
    }
    Keys.onLeftPressed: step(-1)
    Keys.onRightPressed: step(1)

    Text { id: label; visible: false; text: "Ag"; font: Metrics.font(Design.Medium, 13) }
    Rectangle {
        anchors.fill: parent
        radius: 9
        color: AppPalette.fill
        border.color: picker.activeFocus ? AppPalette.accent : AppPalette.border
        border.width: picker.activeFocus ? 2 : 1
        opacity: picker.enabled ? 1 : 0.55
    }
    Row {
        id: segments
        anchors.fill: parent
        anchors.margins: 2
        Repeater {
            model: picker.labels
            AbstractButton {
                id: segment
                required property string modelData
                required property int index
                objectName: "segment_" + index
                // Qt 6.4's linter reads ids outside a delegate as unqualified; these bindings must stay live.
                // qmllint disable unqualified
                width: segments.width / Math.max(1, picker.labels.length)
                height: segments.height
                focusPolicy: Qt.NoFocus
                enabled: picker.enabled
                readonly property bool chosen: picker.current === index
                Accessible.role: Accessible.PageTab
                Accessible.name: modelData
                Accessible.checked: chosen
                onClicked: picker.picked(index)
                background: Rectangle {
                    radius: 7
                    color: segment.chosen ? AppPalette.surfaceRaised : "transparent"
                    border.color: segment.chosen ? AppPalette.border : "transparent"
                }
                contentItem: Text {
                    text: segment.modelData
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    color: segment.chosen ? AppPalette.ink : AppPalette.inkSecondary
                    font: Metrics.font(Design.Medium, 13)
                    opacity: picker.enabled ? 1 : 0.55
                }
                // qmllint enable unqualified
            }
        }
    }
}
