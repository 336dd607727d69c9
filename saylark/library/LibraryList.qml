import QtQuick
import QtQuick.Controls
import Saylark.Design
import Saylark.Library

// The saved conversations, each row opening its conversation; the context
// menu asks before deleting one. A list view: only the rows in sight (and a
// little beyond) are made, so a long library costs the first frame nothing
// more than a short one. Whatever stands above the rows (the sidebar's
// brand and button) is its header and scrolls with them.
ListView {
    id: list
    property string selectedId
    property string confirmDeleteId
    property string confirmDeleteTitle
    // The room left of and right of the rows.
    property real sideMargin: 0
    signal opened(string id)
    spacing: Metrics.sm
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

    // Opens the context menu of the row of `itemId`.
    function openMenuFor(itemId, title) {
        contextMenu.itemId = itemId
        contextMenu.itemTitle = title
        contextMenu.popup()
    }

    Menu {
        id: contextMenu
        objectName: "rowMenu"
        property string itemId
        property string itemTitle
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
            onTriggered: {
                list.confirmDeleteId = contextMenu.itemId
                list.confirmDeleteTitle = contextMenu.itemTitle
                confirm.open()
            }
        }
    }

    Dialog {
        id: confirm
        objectName: "deleteConfirmation"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: qsTr("Delete this conversation from saylark?")
        property string heldId
        onAboutToShow: heldId = list.confirmDeleteId
        Label {
            text: qsTr("Your messages stay where saylark read them from. Only this saved copy is removed.")
            wrapMode: Text.Wrap
            width: 320
        }
        footer: DialogButtonBox {
            Button { objectName: "cancelDelete"; text: qsTr("Cancel"); DialogButtonBox.buttonRole: Dialog.RejectRole }
            Button { objectName: "confirmDelete"; text: qsTr("Delete"); DialogButtonBox.buttonRole: Dialog.DestructiveRole
                     onClicked: { Library.removeId(confirm.heldId); confirm.close() } }
        }
        onClosed: { list.confirmDeleteId = ""; list.confirmDeleteTitle = "" }
    }
}
