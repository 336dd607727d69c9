import QtQuick
import QtQuick.Controls
import Saylark.Design
import Saylark.Library

// The reading style as three segments; picking one saves it with the
// conversation (through the timeline's controller).
Rectangle {
    id: picker
    property int current: PresentationStyle.Bubbles
    signal picked(int style)
    readonly property var styles: [
        { style: PresentationStyle.Bubbles, title: qsTr("Bubbles"), symbol: "bubble.left.and.bubble.right" },
        { style: PresentationStyle.Transcript, title: qsTr("Transcript"), symbol: "text.alignleft" },
        { style: PresentationStyle.Journal, title: qsTr("Journal"), symbol: "book.closed" }
    ]
    implicitWidth: segments.implicitWidth + 4
    implicitHeight: segments.implicitHeight + 4
    radius: 10
    color: AppPalette.fill
    Accessible.role: Accessible.PageTabList
    Accessible.name: qsTr("Reading style")
    Accessible.description: qsTr("Changes how the messages are shown")

    ButtonGroup { id: group; exclusive: true }
    Row {
        id: segments
        x: 2; y: 2
        spacing: 2
        Repeater {
            model: picker.styles
            AbstractButton {
                id: segment
                required property var modelData
                objectName: "style" + modelData.title
                checkable: true
                checked: picker.current === modelData.style
                ButtonGroup.group: group
                implicitHeight: Math.max(30, label.implicitHeight + 8)
                implicitWidth: label.implicitWidth + 24
                Accessible.name: modelData.title
                onClicked: picker.picked(modelData.style)
                contentItem: Item {}
                background: Rectangle {
                    radius: 8
                    color: segment.checked ? AppPalette.surfaceRaised : "transparent"
                    border.color: segment.checked ? AppPalette.border : "transparent"
                    border.width: 1
                    Row {
                        id: label
                        anchors.centerIn: parent
                        spacing: 6
                        Symbol { name: segment.modelData.symbol; size: 15; color: segment.checked ? AppPalette.accent : AppPalette.inkSecondary; anchors.verticalCenter: parent.verticalCenter }
                        Text {
                            text: segment.modelData.title
                            color: segment.checked ? AppPalette.ink : AppPalette.inkSecondary
                            font: Metrics.font(Design.Medium, 13)
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                }
            }
        }
    }
}
