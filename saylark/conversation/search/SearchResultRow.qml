import QtQuick
import QtQuick.Controls
import Saylark.Design
import Saylark.Conversation

// One search hit: the sender's avatar, name and the date, the highlighted
// snippet (at most four lines) and the first attachment's name. A press
// opens the hit's session.
AbstractButton {
    id: row
    required property int index
    required property int messageIndex
    required property string senderName
    required property int senderColor
    required property url senderPhoto
    required property bool fromMe
    required property string dateText
    required property string snippet
    required property string attachmentName
    required property string attachmentSymbol
    required property sessionRoute route
    readonly property color tint: senderColor < 0 ? AppPalette.accent : AppPalette.topicColors[senderColor]
    implicitHeight: content.implicitHeight + 2 * 6 + 2 * Metrics.sm
    Accessible.name: senderName + ", " + dateText
    background: Rectangle {
        color: row.down ? AppPalette.fill : AppPalette.surface
        radius: 12
        border.color: row.visualFocus ? AppPalette.accent : "transparent"
        border.width: 2
    }
    // An id here only builds the content with the control, not deferred; nothing is built twice.
    contentItem: Item { // qmllint disable deferred-property-id
        Row {
            id: content
            x: Metrics.md
            y: 6 + Metrics.sm
            width: parent.width - 2 * Metrics.md
            spacing: Metrics.md
            Avatar { id: avatar; name: row.senderName; source: row.senderPhoto; size: 36; isMe: row.fromMe; tint: row.tint }
            Column {
                width: parent.width - avatar.width - Metrics.md
                spacing: 4
                Item {
                    width: parent.width
                    height: Math.max(nameText.implicitHeight, dateLabel.implicitHeight)
                    Text {
                        id: nameText
                        width: parent.width - dateLabel.implicitWidth - Metrics.sm
                        text: row.senderName
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: row.tint
                        font: Metrics.font(Design.Semibold, 15)
                    }
                    Text {
                        id: dateLabel
                        anchors.right: parent.right
                        anchors.baseline: nameText.baseline
                        text: row.dateText
                        color: AppPalette.inkMuted
                        font: Metrics.font(Design.Medium, 12)
                    }
                }
                // Rich text ignores maximumLineCount: four lines' height, clipped.
                Text {
                    id: snippetText
                    objectName: "snippet"
                    width: parent.width
                    height: Math.min(implicitHeight, 4 * fontInfo.pixelSize * 1.3)
                    clip: true
                    wrapMode: Text.Wrap
                    textFormat: Text.RichText
                    text: row.snippet
                    color: AppPalette.inkSecondary
                    // The hits' spans are semibold: a face's style name would override them.
                    font: Metrics.richFont(Design.Regular, 15)
                }
                Row {
                    visible: row.attachmentName !== ""
                    spacing: 4
                    Symbol { name: row.attachmentSymbol; size: 12; color: AppPalette.inkMuted; anchors.verticalCenter: parent.verticalCenter }
                    Text { text: row.attachmentName; textFormat: Text.PlainText; color: AppPalette.inkMuted; font: Metrics.font(Design.Medium, 12) }
                }
            }
        }
    }
}
