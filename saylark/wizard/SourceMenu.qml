import QtQuick
import QtQuick.Controls
import Saylark.Design

// The other sources, offered on the welcome and the access step alike: a
// link that opens a menu of the phone backups found (made afresh each time)
// and "Choose a Messages database file…". The app's menus are as wide as
// their widest row, so a dated, encrypted backup is read whole.
LinkButton {
    id: link
    objectName: "otherSources"
    // The flow (an ExtractFlowType; tests hand in a stand-in).
    required property var flow
    text: qsTr("Use an iPhone backup or a file instead") + " \u25BE"
    // The backups' rows, read afresh at each click.
    property var rows: []
    // The menu, made the first time the link is clicked, not with the step.
    property Menu menu: null
    onClicked: {
        rows = flow.backupRows()
        if (!menu)
            menu = menuMaker.createObject(link) as Menu
        menu.popup(link, 0, link.height + Metrics.xs)
    }

    // Qt 6.4's linter reads ids outside a component as unqualified; these bindings must stay live.
    // qmllint disable unqualified
    Component {
        id: menuMaker
        Menu {
            id: backupMenu
            objectName: "backupMenu"
            Instantiator {
                model: link.rows
                delegate: MenuItem {
                    required property var modelData
                    required property int index
                    objectName: "backupRow"
                    text: modelData.text
                    enabled: modelData.enabled
                }
                onObjectAdded: (index, object) => {
                    const row = object as MenuItem
                    row.triggered.connect(() => link.flow.chooseBackupAt(index))
                    backupMenu.insertItem(index, row)
                }
                onObjectRemoved: (index, object) => backupMenu.removeItem(object)
            }
            MenuItem {
                objectName: "noBackups"
                text: qsTr("No iPhone backups found on this computer")
                visible: link.rows.length === 0
                height: visible ? implicitHeight : 0
                enabled: false
            }
            MenuSeparator {}
            MenuItem {
                objectName: "chooseFile"
                text: qsTr("Choose a Messages database file\u2026")
                onTriggered: fileDialog.open()
            }
        }
    }
    // qmllint enable unqualified

    // Made the first time it is asked for, so the welcome step's first frame
    // waits neither for it nor for the folder model it lists with.
    // Qt 6.4's linter types its item as a bare QObject, not the chooser.
    Loader {
        id: fileDialog
        function open() {
            if (!item)
                setSource(FileChoice.chooserView, {
                    objectName: "databaseDialog",
                    title: qsTr("Choose a Messages database (chat.db or sms.db)"),
                    nameFilters: [qsTr("All files (*)")]
                })
            item.open() // qmllint disable type
        }
        Connections {
            target: fileDialog.item
            function onAccepted() { link.flow.chooseDatabaseFile(FileChoice.pathOf(fileDialog.item.selectedFile)) } // qmllint disable type
        }
    }
}
