import QtQuick
import QtQuick.Controls
import Saylark.Design

// A saved conversation's context menu: its one entry asks to delete it.
Menu {
    id: menu
    objectName: "rowMenu"
    property string itemId
    property string itemTitle
    signal deleteRequested(string itemId, string title)
    function popupFor(id, title) {
        itemId = id
        itemTitle = title
        popup()
    }
    MenuItem {
        id: deleteEntry
        objectName: "deleteEntry"
        text: qsTr("Delete from saylark")
        // A destructive entry: the trash symbol, in the warning colour.
        contentItem: Row {
            spacing: Metrics.sm
            Symbol { name: "trash"; size: 14; color: AppPalette.rose; anchors.verticalCenter: parent.verticalCenter }
            Text {
                text: deleteEntry.text
                color: AppPalette.rose
                font: Metrics.font(Design.Regular, 14)
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        onTriggered: menu.deleteRequested(menu.itemId, menu.itemTitle)
    }
}
