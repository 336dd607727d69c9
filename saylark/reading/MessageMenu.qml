import QtQuick
import QtQml
import QtQuick.Controls.Basic
import Saylark

// The menu of one message, filled from the controller's items each time it
// opens: copies, "Select…" and the topic line (not choosable).
Menu {
    id: menu
    property TimelineController controller
    property int message: -1
    property var items: []
    function openFor(index) {
        message = index
        items = controller.menuItems(index)
        popup()
    }
    Instantiator {
        model: menu.items
        delegate: SymbolMenuItem {
            required property var modelData
            text: modelData.title
            symbol: modelData.symbol
            enabled: modelData.enabled
            onTriggered: menu.controller.runMenuItem(menu.message, modelData.action)
        }
        onObjectAdded: (index, object) => menu.insertItem(index, object)
        onObjectRemoved: (index, object) => menu.removeItem(object)
    }
}
