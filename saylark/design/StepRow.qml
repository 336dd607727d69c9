import QtQuick
import Saylark

// A numbered instruction line; the badge stays beside the first line.
Row {
    id: step
    property int number: 1
    property string text
    spacing: Metrics.md
    Rectangle {
        width: 30; height: 30; radius: 15
        color: AppPalette.accentFixed
        Text { anchors.centerIn: parent; text: step.number; color: "white"; font: Metrics.font(Design.Bold, 15) }
    }
    Text {
        topPadding: 4
        width: step.width - 30 - step.spacing
        text: step.text
        wrapMode: Text.Wrap
        color: AppPalette.ink
        font: Metrics.font(Design.Regular, 17)
    }
}
