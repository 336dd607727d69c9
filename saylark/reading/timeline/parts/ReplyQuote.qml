import QtQuick
import Saylark.Design
import Saylark.Reading

// The message replied to, inside the bubble column: a bar, the sender's
// name in their colour and two lines of the quoted text.
Rectangle {
    id: quote
    required property replyFacts reply
    property bool fromMe: false
    property real maxWidth: 280
    function tint(i) { return i < 0 ? AppPalette.accent : AppPalette.topicColors[i % 8] }
    width: Math.min(maxWidth, 280, column.implicitWidth + 10 + 10 + 3 + 6)
    height: column.implicitHeight + 12
    radius: 12
    color: Qt.alpha(AppPalette.surface, 0.7)
    Rectangle {
        x: 10; y: 6
        width: 3; height: column.height
        radius: 1.5
        color: Qt.alpha(AppPalette.accent, 0.5)
    }
    Column {
        id: column
        x: 10 + 3 + 6; y: 6
        width: quote.width - x - 10
        spacing: 1
        Text {
            width: parent.width
            text: quote.reply.name
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: quote.tint(quote.reply.colorIndex)
            font: Metrics.font(Design.Medium, 12)
        }
        Text {
            width: Math.min(implicitWidth, quote.maxWidth - 29)
            text: quote.reply.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            color: AppPalette.inkSecondary
            font: Metrics.font(Design.Regular, 13)
        }
    }
}
