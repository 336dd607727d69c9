import QtQuick
import QtQuick.Controls
import Saylark.Design
import Saylark.Conversation
import Saylark.Reading

// One day of the journal: its date and count, the day's topics as chips, a
// quotation from each of its first three sessions and up to four photos in
// fixed 64 × 64 boxes. The facts come from RowData.journalCard; the card has
// no action of its own (the timeline makes it a button).
Item {
    id: card
    property ConversationModelType conversation
    required property int day
    readonly property dayCardFacts facts: RowData.journalCard(conversation, day)
    function tint(i) { return i < 0 ? AppPalette.accent : AppPalette.topicColors[i % 8] }
    implicitWidth: 600
    implicitHeight: frame.height + 12

    Card {
        id: frame
        x: Metrics.lg
        y: 6
        width: card.width - 2 * Metrics.lg
        height: stack.implicitHeight + 2 * padding
        padding: Metrics.lg
        Column {
            id: stack
            width: frame.width - 2 * frame.padding
            spacing: Metrics.md
            Item {
                width: parent.width
                height: date.implicitHeight
                Text {
                    id: date
                    objectName: "cardDate"
                    width: Math.min(implicitWidth, parent.width - count.implicitWidth - Metrics.sm)
                    text: card.facts.date
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: AppPalette.ink
                    font: Metrics.font(Design.Semibold, 17)
                }
                Text {
                    id: count
                    objectName: "cardCount"
                    anchors.right: parent.right
                    anchors.baseline: date.baseline
                    text: card.facts.count
                    textFormat: Text.PlainText
                    color: AppPalette.inkMuted
                    font: Metrics.font(Design.Medium, 12)
                }
            }
            Flickable {
                visible: card.facts.topics.length > 0
                width: parent.width
                height: visible ? chips.height : 0
                contentWidth: chips.width
                clip: true
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                Row {
                    id: chips
                    spacing: 6
                    Repeater {
                        model: card.facts.topics
                        Chip {
                            required property topicChipFacts modelData
                            text: modelData.title
                            symbol: modelData.symbol
                            // Qt 6.4's linter reads ids outside a delegate as unqualified; this binding must stay live.
                            tint: modelData.everyday ? AppPalette.inkMuted : card.tint(modelData.colorIndex) // qmllint disable unqualified
                        }
                    }
                }
            }
            Repeater {
                model: card.facts.quotes
                Row {
                    id: quote
                    required property quoteFacts modelData
                    spacing: Metrics.sm
                    Avatar {
                        id: quoteAvatar
                        size: 24
                        name: quote.modelData.name
                        source: quote.modelData.photo
                        isMe: quote.modelData.fromMe
                        // Qt 6.4's linter reads ids outside a delegate as unqualified; these bindings must stay live.
                        // qmllint disable unqualified
                        tint: card.tint(quote.modelData.colorIndex)
                    }
                    Text {
                        width: stack.width - quoteAvatar.width - Metrics.sm
                        // qmllint enable unqualified
                        text: "\u201C" + quote.modelData.text + "\u201D"
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: 3
                        elide: Text.ElideRight
                        color: AppPalette.inkSecondary
                        font: Metrics.font(Design.Regular, 15)
                    }
                }
            }
            Row {
                visible: card.facts.photos.length > 0
                spacing: 6
                Repeater {
                    model: card.facts.photos
                    Item {
                        id: photo
                        required property url modelData
                        width: 64; height: 64
                        Image {
                            id: thumb
                            anchors.fill: parent
                            asynchronous: true
                            fillMode: Image.PreserveAspectCrop
                            sourceSize.width: 128; sourceSize.height: 128
                            source: photo.modelData
                        }
                        BubbleShape {
                            anchors.fill: parent
                            visible: thumb.status === Image.Ready
                            topLeftRadius: 10; topRightRadius: 10; bottomLeftRadius: 10; bottomRightRadius: 10
                            outside: true
                            color: AppPalette.surface
                        }
                    }
                }
            }
        }
    }
}
