import QtQuick
import QtQuick.Controls
import Saylark.Design

// Under the words of a message longer than its row lays out: opens the
// whole message in a sheet of its own.
AbstractButton {
    id: link
    objectName: "showWholeMessage"
    text: qsTr("Show the whole message")
    padding: 4
    Accessible.role: Accessible.Button
    Accessible.name: text
    contentItem: Text {
        text: link.text
        textFormat: Text.PlainText
        color: AppPalette.accent
        font: {
            const f = Metrics.font(Design.Medium, 13)
            f.underline = link.hovered || link.visualFocus
            return f
        }
    }
    HoverHandler { cursorShape: Qt.PointingHandCursor }
}
