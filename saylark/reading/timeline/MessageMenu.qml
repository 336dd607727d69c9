import QtQuick
import QtQml
import QtQuick.Controls
import Saylark.Reading

// The menu of one message, filled from its controller's items each time it
// opens: copies, "Select…" and the topic line (not choosable). The controller
// is whatever offers the menu: the timeline's, or a session page's model
// (menuItems(message), runMenuItem(message, action)).
Menu {
    id: menu
    property QtObject controller
    property int message: -1
    function openFor(index) {
        message = index
        entries.model = controller.menuItems(index)
        popup()
    }
    Instantiator {
        id: entries
        delegate: SymbolMenuItem {
            required property menuEntry modelData
            text: modelData.title
            symbol: modelData.symbol
            enabled: modelData.enabled
            // Qt 6.4's linter reads the menu's id inside a delegate as the plain control, without its properties.
            onTriggered: menu.controller.runMenuItem(menu.message, modelData.action) // qmllint disable type
        }
        onObjectAdded: (index, object) => menu.insertItem(index, object)
        onObjectRemoved: (index, object) => menu.removeItem(object)
    }
}
