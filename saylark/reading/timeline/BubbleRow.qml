import QtQuick
import Saylark.Design
import Saylark.Conversation
import Saylark.Reading

// One message as a chat bubble: an optional time label, then either a
// centred grey line (system messages) or the message line: selection mark,
// avatar at the end of other people's groups, and the bubble column (name,
// reply, attachments, text bubble, place, footer) with reaction badges over
// its inner top corner. Everything it shows comes from RowData.bubble, once
// per message; its height follows from that, the width and the text size.
// Taps, selection and menus are added around it by its users.
Item {
    id: row
    property ConversationModelType conversation
    property int message: -1
    property bool highlighted: false
    property bool selecting: false
    property bool selected: false
    signal photoTapped(int message, int attachment)
    signal wholeTextRequested(int message)
    signal fileTapped(int message, int attachment)

    readonly property var facts: conversation && message >= 0 ? RowData.bubble(conversation, message) : RowData.emptyRow()
    readonly property color behind: highlighted ? Qt.tint(AppPalette.background, Qt.alpha(AppPalette.highlight, 0.35))
                                                : AppPalette.background
    function tint(i) { return i < 0 ? AppPalette.accent : AppPalette.topicColors[i % 8] }

    implicitWidth: 600
    implicitHeight: content.height
    Accessible.role: Accessible.ListItem
    Accessible.name: facts.accessible

    HighlightGlow { on: row.highlighted }

    Column {
        id: content
        x: Metrics.md
        width: row.width - 2 * Metrics.md
        spacing: 2

        Text {
            visible: row.facts.timeLabel
            width: parent.width
            topPadding: 12
            bottomPadding: 4
            horizontalAlignment: Text.AlignHCenter
            text: row.facts.time
            textFormat: Text.PlainText
            color: AppPalette.inkMuted
            font: Metrics.font(Design.Medium, 12)
        }
        Text {
            visible: row.facts.system
            width: parent.width
            topPadding: 8
            bottomPadding: 8
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: row.facts.system ? row.facts.text : ""
            textFormat: Text.PlainText
            color: AppPalette.inkMuted
            font: Metrics.font(Design.Regular, 13)
        }
        Item {
            id: line
            visible: !row.facts.system
            width: parent.width
            readonly property real markWidth: row.selecting ? mark.width + Metrics.sm : 0
            readonly property real avatarWidth: row.facts.fromMe ? 0 : avatar.width + Metrics.sm
            readonly property real columnMax: Math.max(60, width - markWidth - avatarWidth - 48 - Metrics.sm)
            readonly property real topGap: (row.facts.startsGroup ? 6 : 0) + (row.facts.glyphs.length > 0 ? 10 : 0)
            height: visible ? topGap + Math.max(column.height, row.facts.fromMe ? 0 : avatar.height) : 0

            SelectionMark {
                id: mark
                visible: row.selecting
                selected: row.selected
                width: 28 * DisplayPrefs.textFactor
                y: parent.height - height - 4
            }
            Avatar {
                id: avatar
                visible: row.facts.showAvatar
                x: line.markWidth
                y: parent.height - height
                size: 30
                name: row.facts.name
                source: row.facts.photo
                tint: row.tint(row.facts.colorIndex)
            }
            Column {
                id: column
                x: row.facts.fromMe ? line.width - width : line.markWidth + line.avatarWidth
                y: line.topGap
                spacing: 3

                Text {
                    visible: row.facts.showName
                    x: row.facts.fromMe ? column.width - width - 12 : 12
                    width: Math.min(implicitWidth, line.columnMax - 12)
                    text: row.facts.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: row.tint(row.facts.colorIndex)
                    font: Metrics.font(Design.Medium, 12)
                }
                Loader {
                    active: row.facts.reply !== null
                    visible: active
                    x: row.facts.fromMe ? column.width - width : 0
                    sourceComponent: ReplyQuote { reply: row.facts.reply; fromMe: row.facts.fromMe; maxWidth: line.columnMax }
                }
                Repeater {
                    model: row.facts.attachments
                    AttachmentView {
                        required property var modelData
                        attachment: modelData
                        conversation: row.conversation
                        message: row.message
                        x: row.facts.fromMe ? column.width - width : 0
                        maxWidth: line.columnMax
                        behind: row.behind
                        onPhotoTapped: a => row.photoTapped(row.message, a)
                        onFileTapped: a => row.fileTapped(row.message, a)
                    }
                }
                Item {
                    id: bubble
                    visible: row.facts.hasText
                    x: row.facts.fromMe ? column.width - width : 0
                    width: visible ? words.width + 28 : 0
                    height: visible ? words.height + 18 : 0
                    BubbleShape {
                        anchors.fill: parent
                        topLeftRadius: row.facts.corners[0]
                        topRightRadius: row.facts.corners[1]
                        bottomRightRadius: row.facts.corners[2]
                        bottomLeftRadius: row.facts.corners[3]
                        color: row.facts.fromMe ? AppPalette.accentFixed : AppPalette.fill
                    }
                    MessageText {
                        id: words
                        objectName: "messageText"
                        x: 14
                        y: 9
                        maxWidth: line.columnMax - 28
                        text: row.facts.hasText ? row.facts.text : ""
                        italic: row.facts.italic
                        color: row.facts.fromMe ? "white" : (row.facts.textMuted ? AppPalette.inkMuted : AppPalette.ink)
                    }
                }
                Loader {
                    active: row.facts.cut
                    visible: active
                    x: row.facts.fromMe ? column.width - width : 6
                    sourceComponent: WholeMessageLink { onClicked: row.wholeTextRequested(row.message) }
                }
                Loader {
                    active: row.facts.place !== null
                    visible: active
                    x: row.facts.fromMe ? column.width - width : 0
                    sourceComponent: PlaceLine { place: row.facts.place; maxWidth: line.columnMax }
                }
                Text {
                    visible: row.facts.footer !== ""
                    x: row.facts.fromMe ? column.width - width : 0
                    leftPadding: 6
                    rightPadding: 6
                    width: Math.min(implicitWidth, line.columnMax)
                    wrapMode: Text.Wrap
                    text: row.facts.footer
                    textFormat: Text.PlainText
                    color: AppPalette.inkMuted
                    font: Metrics.font(Design.Medium, 12)
                }
            }
            ReactionBadges {
                visible: row.facts.glyphs.length > 0
                glyphs: row.facts.glyphs
                accessibleText: row.facts.reactionsText
                y: column.y - 12
                x: row.facts.fromMe ? column.x - 14 : column.x + column.width - width + 14
            }
        }
    }
}
