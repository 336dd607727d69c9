import QtQuick
import Saylark.Design

// One row of the file dialog's list: a folder or document symbol and the
// name. The chosen row is tinted with the accent and keeps the ink colour, so
// it reads in light and dark; files the dialog cannot pick are muted.
Rectangle {
    id: row
    required property string fileName
    required property bool fileIsDir
    required property int index
    property bool chosen: false
    property bool pickable: true
    signal picked()
    signal activated()
    implicitHeight: Math.max(32, label.implicitHeight + 10)
    radius: 8
    color: chosen ? AppPalette.accentSoft : hover.hovered ? AppPalette.fill : "transparent"
    Accessible.role: Accessible.ListItem
    Accessible.name: fileName
    Accessible.selected: chosen

    Symbol {
        id: icon
        x: Metrics.sm
        anchors.verticalCenter: parent.verticalCenter
        name: row.fileIsDir ? "folder" : "doc"
        size: 16
        followsText: true
        color: row.fileIsDir ? AppPalette.accent : AppPalette.inkMuted
    }
    Text {
        id: label
        anchors { left: icon.right; leftMargin: Metrics.sm; right: parent.right; rightMargin: Metrics.sm; verticalCenter: parent.verticalCenter }
        text: row.fileName
        textFormat: Text.PlainText
        elide: Text.ElideMiddle
        color: row.pickable ? AppPalette.ink : AppPalette.inkMuted
        font: Metrics.font(Design.Regular, 14)
    }
    HoverHandler { id: hover }
    MouseArea {
        anchors.fill: parent
        onClicked: row.picked()
        onDoubleClicked: row.activated()
    }
}
