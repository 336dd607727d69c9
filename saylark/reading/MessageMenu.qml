import QtQuick
import QtQml
import QtQuick.Controls
import Saylark

// The menu of one message, filled from its controller's items each time it
// opens: copies, "Select…" and the topic line (not choosable). The controller
// is whatever offers the menu: the timeline's, or a session page's model
// (menuItems(message), runMenuItem(message, action)).
Menu {
    id: menu
    property QtObject controller
    property int message: -1
    property var items: []
    function openFor(index) {
        message = index
        items = controller.menuItems(index)
        // As wide as its widest entry (the style's menus keep a fixed width).
        let widest = 200
        for (let i = 0; i < count; ++i) widest = Math.max(widest, itemAt(i).implicitWidth)
        width = widest + leftPadding + rightPadding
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
