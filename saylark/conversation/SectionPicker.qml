import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Saylark.Design

// The "Section" picker: four checkable segments with symbol and label, one
// per tab; the arrow keys move between them. The labels use the control font
// at a fixed size, not the text-size step, so the bar keeps its width.
// It would be 420 wide; where the toolbar has less room, it can be given any
// width down to `compactWidth`, each segment just holding its label.
FocusScope {
    id: picker
    objectName: "sectionPicker"
    property string current: "overview"
    signal picked(string tab)
    readonly property var tabs: [
        { tab: "overview", label: qsTr("Overview"), symbol: "square.grid.2x2" },
        { tab: "timeline", label: qsTr("Messages"), symbol: "bubble.left.and.bubble.right" },
        { tab: "topics", label: qsTr("Topics"), symbol: "tag" },
        { tab: "search", label: qsTr("Search"), symbol: "magnifyingglass" }
    ]
    readonly property real compactWidth: segments.implicitWidth + 4
    implicitWidth: Math.max(420, compactWidth)
    implicitHeight: 32
    Accessible.role: Accessible.PageTabList
    Accessible.name: qsTr("Section")

    function step(by) {
        const at = tabs.findIndex(t => t.tab === current)
        const next = (at + by + tabs.length) % tabs.length
        picked(tabs[next].tab)
        segmentList.itemAt(next).forceActiveFocus()
    }
    Keys.onLeftPressed: step(-1)
    Keys.onRightPressed: step(1)

    ButtonGroup { id: group; exclusive: true }

    Rectangle {
        anchors.fill: parent
        radius: 9
        color: AppPalette.fill
        border.color: AppPalette.border
        border.width: 1
    }
    RowLayout {
        id: segments
        anchors.fill: parent
        anchors.margins: 2
        spacing: 0
        Repeater {
            id: segmentList
            model: picker.tabs
            AbstractButton {
                id: segment
                required property var modelData
                objectName: "segment_" + modelData.tab
                implicitWidth: label.implicitWidth + 2 * Metrics.sm
                Layout.minimumWidth: implicitWidth
                Layout.fillWidth: true
                Layout.fillHeight: true
                checkable: true
                // Qt 6.4's linter reads ids outside a delegate as unqualified; these bindings must stay live.
                // qmllint disable unqualified
                checked: picker.current === modelData.tab
                ButtonGroup.group: group
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.PageTab
                Accessible.name: modelData.label
                onClicked: picker.picked(modelData.tab)
                Keys.onLeftPressed: picker.step(-1)
                Keys.onRightPressed: picker.step(1)
                // qmllint enable unqualified
                background: Rectangle {
                    radius: 7
                    color: segment.checked ? AppPalette.surfaceRaised : "transparent"
                    border.color: segment.visualFocus ? AppPalette.accent : (segment.checked ? AppPalette.border : "transparent")
                    border.width: segment.visualFocus ? 2 : 1
                }
                // An id here only builds the content with the control, not deferred; nothing is built twice.
                contentItem: Item { // qmllint disable deferred-property-id
                    Row {
                        id: label
                        anchors.centerIn: parent
                        spacing: 6
                        Symbol { name: segment.modelData.symbol; size: 13; followsText: false; color: segment.checked ? AppPalette.ink : AppPalette.inkSecondary; anchors.verticalCenter: parent.verticalCenter }
                        Text {
                            text: segment.modelData.label
                            color: segment.checked ? AppPalette.ink : AppPalette.inkSecondary
                            font.family: Design.appFont(Design.Medium, 13).family
                            font.pixelSize: 13
                            font.weight: Font.Medium
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                }
            }
        }
    }
}
