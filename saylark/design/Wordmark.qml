import QtQuick
import Saylark.Design

// The product name: "say" light in ink, "lark" bold in the accent, never scaled.
Row {
    id: wordmark
    property real size: 22
    function face(bold) {
        const f = Design.wordmarkFont(bold, size)
        f.letterSpacing = -0.2
        return f
    }
    spacing: 0
    Accessible.name: "saylark"
    Text { text: qsTr("say"); color: AppPalette.ink; font: wordmark.face(false) }
    Text { text: qsTr("lark"); color: AppPalette.accent; font: wordmark.face(true) }
}
