import QtQuick
import QtQuick.Controls
import Saylark.Design

// The card of one export format: badge, title, description and a check mark.
AbstractButton {
    id: option
    property string symbol
    property string title
    property string description
    property bool selected: false
    focusPolicy: Qt.StrongFocus
    padding: Metrics.lg
    implicitHeight: Math.max(44, texts.implicitHeight) + topPadding + bottomPadding
    Accessible.role: Accessible.RadioButton
    Accessible.name: title
    Accessible.description: description
    Accessible.checked: selected
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    opacity: enabled ? 1 : 0.6

    background: Rectangle {
        radius: 18
        color: AppPalette.surface
        border.color: option.selected || option.visualFocus ? AppPalette.accentFixed : AppPalette.border
        border.width: option.selected || option.visualFocus ? 2 : 1
    }
    // An id here only builds the content with the control, not deferred; nothing is built twice.
    contentItem: Item { // qmllint disable deferred-property-id
        implicitHeight: Math.max(44, texts.implicitHeight)
        SymbolBadge {
            id: badge
            anchors.verticalCenter: parent.verticalCenter
            symbol: option.symbol
            size: 44
            tint: option.selected ? AppPalette.accent : AppPalette.inkMuted
        }
        Column {
            id: texts
            anchors.verticalCenter: parent.verticalCenter
            x: badge.width + Metrics.lg
            width: parent.width - x - check.width - Metrics.lg
            spacing: 3
            Text {
                width: parent.width
                text: option.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: AppPalette.ink
                font: Metrics.font(Design.Semibold, 17)
            }
            Text {
                width: parent.width
                text: option.description
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: AppPalette.inkSecondary
                font: Metrics.font(Design.Regular, 13)
            }
        }
        Symbol {
            id: check
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            name: option.selected ? "checkmark.circle.fill" : "circle"
            size: 24
            color: option.selected ? AppPalette.accentFixed : AppPalette.border
        }
    }
}
