import QtQuick
import Saylark.Design

// One number of the overview: the value over its label in capitals.
Rectangle {
    id: tile
    property string value
    property string label
    implicitWidth: Math.max(valueText.implicitWidth, labelText.implicitWidth) + 2 * Metrics.md
    implicitHeight: Math.max(86, column.implicitHeight + 2 * Metrics.md)
    radius: 16
    color: AppPalette.surface
    border.color: AppPalette.border
    border.width: 1
    Accessible.role: Accessible.StaticText
    Accessible.name: value + " " + label
    Column {
        id: column
        x: Metrics.md
        y: Metrics.md
        width: parent.width - 2 * Metrics.md
        spacing: 4
        Text {
            id: valueText
            objectName: "statValue"
            text: tile.value
            color: AppPalette.ink
            font: Metrics.font(Design.Display, 28)
            maximumLineCount: 1
            textFormat: Text.PlainText
        }
        Text {
            id: labelText
            objectName: "statLabel"
            text: Design.upperCased(tile.label)
            color: AppPalette.inkMuted
            font: {
                const f = Metrics.font(Design.Semibold, 11)
                f.letterSpacing = 1.1
                return f
            }
            maximumLineCount: 1
        }
    }
}
