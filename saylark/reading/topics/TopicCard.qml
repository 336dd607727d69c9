import QtQuick
import QtQuick.Controls
import Saylark.Design

// The summary card of one topic or area: badge, title, counts, keywords and
// its share of the conversation as a bar (never wider than the column, never
// narrower than 6 points). One focusable, accessible element.
AbstractButton {
    id: card
    objectName: "topicCard"
    property string title
    property string symbol
    property color tint: AppPalette.inkMuted
    property string countsText
    property string keywordsText
    property real share: 0
    property string accessibleText: title
    readonly property real barWidth: Math.min(track.width, Math.max(track.width * share, 6))

    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    padding: Metrics.lg
    implicitHeight: Math.max(badge.height, column.implicitHeight) + topPadding + bottomPadding
    Accessible.role: Accessible.Button
    Accessible.name: accessibleText
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: Rectangle {
        radius: Metrics.cardRadius
        color: card.down ? AppPalette.fill : AppPalette.surface
        border.color: card.visualFocus ? AppPalette.accent : AppPalette.border
        border.width: card.visualFocus ? 2 : 1
    }
    // An id here only builds the content with the control, not deferred; nothing is built twice.
    contentItem: Item { // qmllint disable deferred-property-id
        implicitHeight: Math.max(badge.height, column.implicitHeight)
        SymbolBadge { id: badge; symbol: card.symbol; size: 48; tint: card.tint }
        Column {
            id: column
            x: badge.width + 16
            width: parent.width - x - chevron.width - 16
            spacing: 2
            Column {
                width: parent.width
                spacing: 6
                Text {
                    width: parent.width
                    text: card.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: AppPalette.ink
                    font: Metrics.font(Design.Semibold, 17)
                }
                Text {
                    width: parent.width
                    text: card.countsText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: AppPalette.inkMuted
                    font: Metrics.font(Design.Regular, 13)
                }
                Text {
                    objectName: "keywordsLine"
                    width: parent.width
                    visible: card.keywordsText !== ""
                    text: card.keywordsText
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: AppPalette.inkSecondary
                    font: Metrics.font(Design.Regular, 13)
                }
            }
            Rectangle {
                id: track
                objectName: "shareTrack"
                width: parent.width
                height: 5
                radius: 2.5
                color: AppPalette.border
                Rectangle {
                    objectName: "shareBar"
                    width: card.barWidth
                    height: parent.height
                    radius: 2.5
                    color: card.tint
                }
            }
        }
        Symbol {
            id: chevron
            anchors.right: parent.right
            y: 4
            name: "chevron.right"
            size: 14
            color: AppPalette.inkMuted
        }
    }
}
