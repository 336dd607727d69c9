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
// Taps, selection and menus are added over it by its users.
Item {
    id: row
    property ConversationModelType conversation
    required property int message
    required property bool highlighted
    required property bool selected
    property bool selecting: false
    signal photoTapped(int message, int attachment)
    signal wholeTextRequested(int message)
    signal fileTapped(int message, int attachment)

    readonly property bubbleFacts facts: RowData.bubble(conversation, message)
    readonly property color behind: highlighted ? Qt.tint(AppPalette.background, Qt.alpha(AppPalette.highlight, 0.35))
                                                : AppPalette.background
    function tint(i) { return i < 0 ? AppPalette.accent : AppPalette.topicColors[i % 8] }

    implicitWidth: 600
    implicitHeight: content.height
    Accessible.role: Accessible.ListItem
    Accessible.name: facts.message.accessible

    HighlightGlow { on: row.highlighted }

    Column {
        id: content
        x: Metrics.md
        width: row.width - 2 * Metrics.md
        spacing: 2

        Text {
            objectName: "timeLabel"
            visible: row.facts.timeLabel
            width: parent.width
            topPadding: 12
            bottomPadding: 4
            horizontalAlignment: Text.AlignHCenter
            text: row.facts.message.time
            textFormat: Text.PlainText
            color: AppPalette.inkMuted
            font: Metrics.font(Design.Medium, 12)
        }
        Text {
            visible: row.facts.message.system
            width: parent.width
            topPadding: 8
            bottomPadding: 8
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: row.facts.message.system ? row.facts.message.text : ""
            textFormat: Text.PlainText
            color: AppPalette.inkMuted
            font: Metrics.font(Design.Regular, 13)
        }
        Item {
            id: line
            visible: !row.facts.message.system
            width: parent.width
            readonly property real markWidth: row.selecting ? mark.width + Metrics.sm : 0
            readonly property real avatarWidth: row.facts.message.fromMe ? 0 : avatar.width + Metrics.sm
            readonly property real columnMax: Math.max(60, width - markWidth - avatarWidth - 48 - Metrics.sm)
            readonly property real topGap: (row.facts.message.startsGroup ? 6 : 0) + (row.facts.glyphs.length > 0 ? 10 : 0)
            height: visible ? topGap + Math.max(column.height, row.facts.message.fromMe ? 0 : avatar.height) : 0

            SelectionMark {
                id: mark
                visible: row.selecting
                selected: row.selected
                width: 28 * DisplayPrefs.textFactor
                y: parent.height - height - 4
            }
            Avatar {
                id: avatar
                objectName: "avatar"
                visible: row.facts.showAvatar
                x: line.markWidth
                y: parent.height - height
                size: 30
                name: row.facts.message.name
                source: row.facts.message.photo
                tint: row.tint(row.facts.message.colorIndex)
            }
            Column {
                id: column
                x: row.facts.message.fromMe ? line.width - width : line.markWidth + line.avatarWidth
                y: line.topGap
                spacing: 3

                Text {
                    objectName: "senderName"
                    visible: row.facts.showName
                    x: row.facts.message.fromMe ? column.width - width - 12 : 12
                    width: Math.min(implicitWidth, line.columnMax - 12)
                    text: row.facts.message.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: row.tint(row.facts.message.colorIndex)
                    font: Metrics.font(Design.Medium, 12)
                }
                Loader {
                    active: row.facts.hasReply
                    visible: active
                    x: row.facts.message.fromMe ? column.width - width : 0
                    // Qt 6.4's linter reads ids outside a delegate as unqualified; these bindings must stay live.
                    // qmllint disable unqualified
                    sourceComponent: ReplyQuote { reply: row.facts.reply; fromMe: row.facts.message.fromMe; maxWidth: line.columnMax }
                }
                Repeater {
                    model: row.facts.message.attachments
                    AttachmentView {
                        required property attachmentFacts modelData
                        attachment: modelData
                        conversation: row.conversation
                        message: row.message
                        x: row.facts.message.fromMe ? column.width - width : 0
                        maxWidth: line.columnMax
                        behind: row.behind
                    // qmllint enable unqualified
                        onPhotoTapped: a => row.photoTapped(row.message, a)
                        onFileTapped: a => row.fileTapped(row.message, a)
                    }
                }
                Item {
                    id: bubble
                    visible: row.facts.message.hasText
                    x: row.facts.message.fromMe ? column.width - width : 0
                    width: visible ? words.width + 28 : 0
                    height: visible ? words.height + 18 : 0
                    BubbleShape {
                        objectName: "bubbleShape"
                        anchors.fill: parent
                        topLeftRadius: row.facts.corners.topLeft
                        topRightRadius: row.facts.corners.topRight
                        bottomRightRadius: row.facts.corners.bottomRight
                        bottomLeftRadius: row.facts.corners.bottomLeft
                        color: row.facts.message.fromMe ? AppPalette.accentFixed : AppPalette.fill
                    }
                    MessageText {
                        id: words
                        objectName: "messageText"
                        x: 14
                        y: 9
                        maxWidth: line.columnMax - 28
                        text: row.facts.message.hasText ? row.facts.message.text : ""
                        italic: row.facts.italic
                        color: row.facts.message.fromMe ? "white" : (row.facts.message.textMuted ? AppPalette.inkMuted : AppPalette.ink)
                    }
                }
                Loader {
                    active: row.facts.message.cut
                    visible: active
                    x: row.facts.message.fromMe ? column.width - width : 6
                    // Qt 6.4's linter reads ids outside a delegate as unqualified; these bindings must stay live.
                    // qmllint disable unqualified
                    sourceComponent: WholeMessageLink { onClicked: row.wholeTextRequested(row.message) }
                }
                Loader {
                    active: row.facts.message.hasPlace
                    visible: active
                    x: row.facts.message.fromMe ? column.width - width : 0
                    sourceComponent: PlaceLine { place: row.facts.message.place; maxWidth: line.columnMax }
                    // qmllint enable unqualified
                }
                Text {
                    visible: row.facts.footer !== ""
                    x: row.facts.message.fromMe ? column.width - width : 0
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
                x: row.facts.message.fromMe ? column.x - 14 : column.x + column.width - width + 14
            }
        }
    }
}
