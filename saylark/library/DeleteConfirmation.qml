import QtQuick
import QtQuick.Controls
import Saylark.Library

// Asks before a saved conversation is deleted; Delete removes the one of
// `heldId`, the conversation asked about when it opened.
Dialog {
    id: confirm
    objectName: "deleteConfirmation"
    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    title: qsTr("Delete this conversation from saylark?")
    property string heldId
    function ask(id) {
        heldId = id
        open()
    }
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
}
