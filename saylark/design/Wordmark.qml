import QtQuick
import Saylark

// The product name: "say" light in ink, "lark" bold in the accent, never scaled.
Row {
    property real size: 22
    spacing: 0
    Accessible.name: "saylark"
    Text { text: qsTr("say"); color: AppPalette.ink; font: Design.wordmarkFont(false, parent.size) }
    Text { text: qsTr("lark"); color: AppPalette.accent; font: Design.wordmarkFont(true, parent.size) }
}
