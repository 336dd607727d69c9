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
            model: ListModel {
                ListElement { style: PresentationStyle.Bubbles; title: qsTr("Bubbles"); symbol: "bubble.left.and.bubble.right" }
                ListElement { style: PresentationStyle.Transcript; title: qsTr("Transcript"); symbol: "text.alignleft" }
                ListElement { style: PresentationStyle.Journal; title: qsTr("Journal"); symbol: "book.closed" }
            }
            AbstractButton {
                id: segment
                required property int style
                required property string title
                required property string symbol
                objectName: "style" + title
                checkable: true
                // Qt 6.4's linter reads ids outside a delegate as unqualified; these bindings must stay live.
                // qmllint disable unqualified
                checked: picker.current === style
                ButtonGroup.group: group
                leftPadding: 12
                rightPadding: 12
                topPadding: 4
                bottomPadding: 4
                implicitHeight: Math.max(30, implicitContentHeight + topPadding + bottomPadding)
                implicitWidth: implicitContentWidth + leftPadding + rightPadding
                Accessible.name: title
                onClicked: picker.picked(style)
                // qmllint enable unqualified
                // The symbol and title, centred in the segment.
                contentItem: Row {
                    spacing: 6
                    Symbol { name: segment.symbol; size: 15; color: segment.checked ? AppPalette.accent : AppPalette.inkSecondary; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        text: segment.title
                        color: segment.checked ? AppPalette.ink : AppPalette.inkSecondary
                        font: Metrics.font(Design.Medium, 13)
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                background: Rectangle {
                    radius: 8
                    color: segment.checked ? AppPalette.surfaceRaised : "transparent"
                    border.color: segment.checked ? AppPalette.border : "transparent"
                    border.width: 1
                }
            }
        }
    }
}
