import QtQuick
import QtQuick.Controls
import Saylark.Design

// One month of the jump sheet: short name and count on a background shaded
// by the month's share of the busiest month; months without messages are
// disabled.
AbstractButton {
    id: monthCell
    required property var cell
    signal picked(double seconds)
    implicitHeight: Math.max(56, implicitContentHeight + 16)
    enabled: monthCell.cell.count > 0
    Accessible.name: monthCell.cell.accessibleName
    readonly property color ink: monthCell.cell.ink === "white" ? "white" : (monthCell.cell.ink === "ink" ? AppPalette.ink : AppPalette.inkMuted)
    onClicked: picked(monthCell.cell.seconds)
    background: Item {
        Rectangle {
            anchors.fill: parent
            radius: 12
            visible: !monthCell.cell.filled
            color: AppPalette.surface
        }
        Rectangle {
            anchors.fill: parent
            radius: 12
            visible: monthCell.cell.filled
            color: AppPalette.accentFixed
            opacity: monthCell.cell.opacity
        }
    }
    contentItem: Column {
        spacing: 2
        topPadding: 8
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: monthCell.cell.name
            color: monthCell.ink
            font: Metrics.font(Design.Medium, 15)
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: monthCell.cell.countText
            color: monthCell.ink
            opacity: 0.85
            font: Metrics.font(Design.Medium, 12)
        }
    }
}
