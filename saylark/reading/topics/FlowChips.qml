import QtQuick
import Saylark.Design

// A row of keyword chips that scrolls sideways when it is wider than its place.
Flickable {
    id: chips
    property var words: []
    property color tint: "transparent"
    implicitHeight: row.implicitHeight
    contentWidth: row.implicitWidth
    contentHeight: row.implicitHeight
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    interactive: contentWidth > width
    Row {
        id: row
        spacing: 6
        Repeater {
            model: chips.words
            // Qt 6.4's linter reads ids outside a delegate as unqualified; this binding must stay live.
            Chip { required property string modelData; text: modelData; tint: chips.tint } // qmllint disable unqualified
        }
    }
}
