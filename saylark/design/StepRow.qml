import QtQuick
import Saylark.Design

// A numbered instruction line; the badge stays beside the first line. Words
// between double asterisks are bold; everything else shows as written.
Row {
    id: step
    property int number: 1
    property string text
    spacing: Metrics.md
    function styled(plain) {
        const escaped = plain.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
        return escaped.replace(/\*\*(.+?)\*\*/g, "<b>$1</b>")
    }
    // The number's disc grows with the text step, as the number does.
    readonly property real badgeSide: 30 * DisplayPrefs.textFactor
    Rectangle {
        width: step.badgeSide; height: step.badgeSide; radius: step.badgeSide / 2
        color: AppPalette.accentFixed
        Text { anchors.centerIn: parent; text: step.number; color: "white"; font: Metrics.font(Design.Bold, 15) }
    }
    Text {
        objectName: "stepText"
        topPadding: 4 * DisplayPrefs.textFactor
        width: step.width - step.badgeSide - step.spacing
        text: step.styled(step.text)
        textFormat: Text.StyledText
        wrapMode: Text.Wrap
        color: AppPalette.ink
        font: Metrics.font(Design.Regular, 17)
    }
}
