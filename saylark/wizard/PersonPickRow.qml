import QtQuick
import Saylark.Design

// One entry of the pick step, a delegate of its list taking the entry's
// roles: a card that toggles the entry's choice, under its section's caption
// ("People", "Group chats") when the entry opens the section.
Column {
    id: row
    required property string entryId
    required property string name
    required property string subtitle
    required property string countText
    required property string lastText
    required property bool selected
    required property bool isGroup
    required property string photo
    required property string accessibleName
    // The first entry of its section, and whether rows stand above it.
    property bool opensSection: false
    property bool rowsAbove: false
    // The row the arrow keys are on.
    property bool current: false
    signal toggled()

    Item {
        visible: row.opensSection
        width: parent.width
        // The group chats keep the step's gap from the rows above them.
        implicitHeight: caption.implicitHeight + Metrics.sm + (row.rowsAbove ? Metrics.xl - Metrics.sm : 0)
        Eyebrow {
            id: caption
            objectName: "sectionCaption"
            anchors.bottom: parent.bottom
            anchors.bottomMargin: Metrics.sm
            caption: row.isGroup ? qsTr("Group chats") : qsTr("People")
            color: AppPalette.accentBright
        }
    }
    Rectangle {
        id: card
        width: parent.width
        implicitHeight: content.implicitHeight + 2 * Metrics.md
        radius: 16
        color: row.selected ? AppPalette.accentSoft : AppPalette.surface
        border.width: row.current ? 2 : 1
        border.color: row.current ? AppPalette.accentFixed : row.selected ? Qt.alpha(AppPalette.accentFixed, 0.6) : AppPalette.border
        Accessible.role: Accessible.Button
        Accessible.name: row.accessibleName
        Accessible.onPressAction: row.toggled()

        Item {
            id: content
            x: Metrics.md
            y: Metrics.md
            width: row.width - 2 * Metrics.md
            implicitHeight: Math.max(44, texts.implicitHeight, numbers.implicitHeight)
            Symbol {
                id: check
                name: row.selected ? "checkmark.circle.fill" : "circle"
                size: 24
                followsText: true
                color: row.selected ? AppPalette.accentFixed : AppPalette.border
                anchors.verticalCenter: parent.verticalCenter
            }
            Avatar {
                id: avatar
                x: check.width + Metrics.lg
                anchors.verticalCenter: parent.verticalCenter
                name: row.name
                source: row.photo
                size: 44
                tint: AppPalette.topicColors[row.isGroup ? 1 : 0]
            }
            Column {
                id: texts
                anchors { left: avatar.right; leftMargin: Metrics.lg; right: numbers.left; rightMargin: Metrics.lg; verticalCenter: parent.verticalCenter }
                spacing: 3
                Text {
                    width: parent.width
                    text: row.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: AppPalette.ink
                    font: Metrics.font(Design.Semibold, 17)
                }
                Text {
                    width: parent.width
                    text: row.subtitle
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: AppPalette.inkMuted
                    font: Metrics.font(Design.Regular, 13)
                }
            }
            Column {
                id: numbers
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                spacing: 3
                Text {
                    anchors.right: parent.right
                    text: row.countText
                    color: AppPalette.ink
                    font: Metrics.font(Design.Semibold, 17)
                }
                Text {
                    anchors.right: parent.right
                    text: row.lastText
                    color: AppPalette.inkMuted
                    font: Metrics.font(Design.Medium, 12)
                }
            }
        }
        MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: row.toggled() }
    }
}
