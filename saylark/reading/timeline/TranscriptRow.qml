import QtQuick
import Saylark.Design
import Saylark.Conversation
import Saylark.Reading

// One message as a line of a written transcript, everybody on the left: the
// avatar and a head line (name, time, service) open each group; later
// messages of the group show their time at the right edge. Then the reply
// line, the words, attachment lines (with a 180 × 140 picture when there is
// one), the place and the reactions. Everything comes from
// RowData.transcript; taps, selection and menus are added over it by its users.
Item {
    id: row
    property ConversationModelType conversation
    required property int message
    required property bool highlighted
    required property bool selected
    property bool selecting: false
    signal photoTapped(int message, int attachment)
    signal wholeTextRequested(int message)

    readonly property transcriptFacts facts: RowData.transcript(conversation, message)
    readonly property color behind: highlighted ? Qt.tint(AppPalette.background, Qt.alpha(AppPalette.highlight, 0.35))
                                                : AppPalette.background
    function tint(i) { return i < 0 ? AppPalette.accent : AppPalette.topicColors[i % 8] }
    readonly property real topGap: facts.message.startsGroup ? Metrics.md : 2

    implicitWidth: 600
    implicitHeight: topGap + Math.max(textColumn.height, facts.message.startsGroup ? avatar.height : 0) + 2
    Accessible.role: Accessible.ListItem
    Accessible.name: facts.message.accessible

    HighlightGlow { on: row.highlighted }
    SelectionMark {
        id: mark
        visible: row.selecting
        selected: row.selected
        x: Metrics.lg
        y: row.topGap + 2
    }
    Avatar {
        id: avatar
        visible: row.facts.message.startsGroup
        x: Metrics.lg + (row.selecting ? mark.width + Metrics.md : 0)
        y: row.topGap
        size: 34
        name: row.facts.message.name
        source: row.facts.message.photo
        isMe: row.facts.message.fromMe
        tint: row.tint(row.facts.message.colorIndex)
    }
    Text {
        id: sideTime
        visible: !row.facts.message.startsGroup
        anchors.right: parent.right
        anchors.rightMargin: Metrics.lg
        y: row.topGap + 3
        text: row.facts.message.time
        textFormat: Text.PlainText
        color: Qt.alpha(AppPalette.inkMuted, 0.8)
        font: Metrics.font(Design.Medium, 12)
    }
    Column {
        id: textColumn
        x: avatar.x + avatar.width + Metrics.md
        y: row.topGap
        width: row.width - x - Metrics.lg - (row.facts.message.startsGroup ? 0 : sideTime.width + Metrics.md)
        spacing: 4

        Row {
            visible: row.facts.message.startsGroup
            spacing: Metrics.sm
            width: parent.width
            Text {
                id: headName
                width: Math.min(implicitWidth, parent.width - headTime.width - headService.width - 2 * Metrics.sm)
                text: row.facts.message.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: row.tint(row.facts.message.colorIndex)
                font: Metrics.font(Design.Semibold, 15)
            }
            Text {
                id: headTime
                anchors.baseline: headName.baseline
                text: row.facts.message.time
                textFormat: Text.PlainText
                color: AppPalette.inkMuted
                font: Metrics.font(Design.Medium, 12)
            }
            Text {
                id: headService
                anchors.baseline: headName.baseline
                visible: row.facts.service !== ""
                text: row.facts.service
                textFormat: Text.PlainText
                color: AppPalette.inkMuted
                font: Metrics.font(Design.Medium, 12)
            }
        }
        Text {
            visible: row.facts.replyLine !== ""
            width: parent.width
            text: row.facts.replyLine
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: AppPalette.inkMuted
            font: Metrics.font(Design.Regular, 13)
        }
        MessageText {
            objectName: "messageText"
            visible: row.facts.message.hasText
            maxWidth: parent.width
            text: row.facts.message.hasText ? row.facts.message.text : ""
            color: row.facts.message.textMuted ? AppPalette.inkMuted : AppPalette.ink
        }
        Loader {
            active: row.facts.message.cut
            visible: active
            x: -4
            // Qt 6.4's linter reads ids outside a delegate as unqualified; this binding must stay live.
            sourceComponent: WholeMessageLink { onClicked: row.wholeTextRequested(row.message) } // qmllint disable unqualified
        }
        Repeater {
            model: row.facts.message.attachments
            Column {
                id: attachmentLine
                required property attachmentFacts modelData
                spacing: 4
                Item {
                    visible: attachmentLine.modelData.picture
                    width: 180
                    height: visible ? 140 : 0
                    Rectangle { anchors.fill: parent; radius: 12; color: AppPalette.fill }
                    Image {
                        anchors.fill: parent
                        asynchronous: true
                        fillMode: Image.PreserveAspectCrop
                        sourceSize.width: 360; sourceSize.height: 280
                        source: attachmentLine.modelData.previewUrl
                    }
                    BubbleShape {
                        anchors.fill: parent
                        topLeftRadius: 12; topRightRadius: 12; bottomLeftRadius: 12; bottomRightRadius: 12
                        outside: true
                        // Qt 6.4's linter reads ids outside a delegate as unqualified; these bindings must stay live.
                        // qmllint disable unqualified
                        color: row.behind
                    }
                    TapHandler { onTapped: row.photoTapped(row.message, attachmentLine.modelData.index) }
                }
                Row {
                    spacing: 6
                    Symbol { name: attachmentLine.modelData.symbol; size: 13; color: AppPalette.inkSecondary; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        width: Math.min(implicitWidth, textColumn.width - 19)
                        text: attachmentLine.modelData.line
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: AppPalette.inkSecondary
                        font: Metrics.font(Design.Regular, 13)
                    }
                }
            }
        }
        Loader {
            active: row.facts.message.hasPlace
            visible: active
            x: -6
            sourceComponent: PlaceLine { place: row.facts.message.place; maxWidth: textColumn.width + 12 }
                        // qmllint enable unqualified
        }
        Text {
            visible: row.facts.reactionsLine !== ""
            width: parent.width
            wrapMode: Text.Wrap
            text: row.facts.reactionsLine
            textFormat: Text.PlainText
            color: AppPalette.inkMuted
            font: Metrics.font(Design.Regular, 13)
        }
    }
}
