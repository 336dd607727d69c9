import QtQuick
import QtQuick.Controls
import Saylark.Design

// A "Find again" tile: the collection's badge, title and message count; a
// press pushes the collection's page. Its implicit width shows the whole
// title on one line at the current text size.
AbstractButton {
    id: tile
    property string title
    property string symbol
    property color tint
    property string countText
    implicitWidth: 3 * Metrics.md + 40 + Math.max(titleText.implicitWidth, countLine.implicitWidth)
    implicitHeight: Math.max(64, row.implicitHeight + 2 * Metrics.md)
    Accessible.name: title + ", " + countText
    background: Rectangle {
        radius: 16
        color: AppPalette.surface
        border.color: tile.visualFocus ? AppPalette.accent : AppPalette.border
        border.width: tile.visualFocus ? 2 : 1
        opacity: tile.down ? 0.8 : 1
    }
    // An id here only builds the content with the control, not deferred; nothing is built twice.
    contentItem: Item { // qmllint disable deferred-property-id
        Row {
            id: row
            x: Metrics.md
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 2 * Metrics.md
            spacing: Metrics.md
            SymbolBadge { symbol: tile.symbol; size: 40; tint: tile.tint; anchors.verticalCenter: parent.verticalCenter }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 40 - Metrics.md
                spacing: 2
                Text { id: titleText; objectName: "tileTitle"; width: parent.width; text: tile.title; color: AppPalette.ink; font: Metrics.font(Design.Medium, 15); elide: Text.ElideRight; maximumLineCount: 1 }
                Text { id: countLine; text: tile.countText; color: AppPalette.inkMuted; font: Metrics.font(Design.Regular, 13) }
            }
        }
    }
}
