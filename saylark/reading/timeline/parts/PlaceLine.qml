import QtQuick
import Saylark.Design
import Saylark.Reading

// A place found in the message: a symbol and one line of text.
Row {
    id: line
    required property placeFacts place
    property real maxWidth: 400
    spacing: 4
    leftPadding: 6
    rightPadding: 6
    Symbol { name: line.place.symbol; size: 13; color: AppPalette.accent; anchors.verticalCenter: parent.verticalCenter }
    Text {
        width: Math.min(implicitWidth, line.maxWidth - 29)
        text: line.place.title
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        color: AppPalette.accent
        font: Metrics.font(Design.Medium, 12)
        anchors.verticalCenter: parent.verticalCenter
    }
}
