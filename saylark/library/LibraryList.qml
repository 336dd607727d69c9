import QtQuick
import QtQuick.Controls
import Saylark.Design
import Saylark.Library

// The saved conversations, each row opening its conversation; the context
// menu asks before deleting one. A list view: only the rows in sight are
// made, so a long library costs the first frame nothing more than a short
// one, and a scroll makes each row as it comes into sight. Whatever stands
// above the rows (the sidebar's brand and button) is its header and scrolls
// with them.
ListView {
    id: list
    property string selectedId
    property string confirmDeleteId
    property string confirmDeleteTitle
    // The room left of and right of the rows.
    property real sideMargin: 0
    signal opened(string id)
    spacing: Metrics.sm
    cacheBuffer: 0
    boundsBehavior: Flickable.StopAtBounds
    // The header grows and shrinks with the text size, which moves the
    // list's top: a list shown from its top stays at its top. Moves the
    // list makes itself while the header changes do not count as leaving it.
    property bool atTop: true
    property real headerSeen: 0
    onHeaderItemChanged: headerSeen = headerItem ? headerItem.height : 0
    onContentYChanged: {
        if (headerItem && headerItem.height !== headerSeen) return
        atTop = contentY <= originY + 0.5
    }
    Connections {
        target: list.headerItem
        function onHeightChanged() {
            // Qt 6.4's type files declare Qt.callLater as a value, not a method.
            Qt.callLater(() => { // qmllint disable type
                if (list.atTop) list.positionViewAtBeginning()
                list.headerSeen = list.headerItem ? list.headerItem.height : 0
            })
        }
    }
    ScrollBar.vertical: ScrollBar {}

    model: Library.items
    delegate: LibraryRow {
        id: libraryRow
        readonly property LibraryList view: ListView.view as LibraryList
        x: view.sideMargin
        width: view.width - 2 * view.sideMargin
        selected: view.selectedId !== "" && view.selectedId === itemId
        onClicked: view.opened(itemId)
        onContextMenuRequested: libraryRow.view.openMenuFor(libraryRow.itemId, libraryRow.title)
    }

    // Opens the context menu of the row of `itemId`. The menu and the
    // question it asks are made the first time a row's menu opens, not with
    // the list (their items are typed as bare objects here).
    function openMenuFor(itemId, title) {
        if (!rowMenu.item) rowMenu.source = "RowMenu.qml"
        rowMenu.item.popupFor(itemId, title) // qmllint disable type
    }
    Loader {
        id: rowMenu
        Connections {
            target: rowMenu.item
            function onDeleteRequested(itemId, title) {
                list.confirmDeleteId = itemId
                list.confirmDeleteTitle = title
                if (!confirm.item) confirm.source = "DeleteConfirmation.qml"
                confirm.item.ask(itemId) // qmllint disable type
            }
        }
    }
    Loader {
        id: confirm
        Connections {
            target: confirm.item
            function onClosed() { list.confirmDeleteId = ""; list.confirmDeleteTitle = "" }
        }
    }
}
