import QtQuick
import QtQuick.Controls
import Saylark.Design

// A menu item drawn as a symbol beside its title. The title is written for
// mnemonics ("&&" stands for "&") and shown plain.
MenuItem {
    id: item
    property string symbol
    contentItem: Row {
        spacing: Metrics.sm
        Symbol {
            width: 18 * DisplayPrefs.textFactor
            name: item.symbol
            visible: item.symbol !== ""
            size: 16
            color: item.enabled ? AppPalette.accent : AppPalette.inkMuted
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            text: item.text.replace(/&&/g, "&")
            textFormat: Text.PlainText
            color: item.enabled ? AppPalette.ink : AppPalette.inkMuted
            font: Metrics.font(Design.Regular, 14)
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    background: Rectangle { color: item.highlighted ? AppPalette.accentSoft : "transparent"; radius: 6 }
}
