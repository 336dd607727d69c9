import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Dialogs
import Saylark
import SaylarkApp

ApplicationWindow {
    id: window
    title: "saylark"
    width: 1200
    height: 780
    minimumWidth: 980
    minimumHeight: 680
    visible: true
    color: AppPalette.background
    palette.highlight: AppPalette.accentFixed

    menuBar: MenuBar {
        Menu {
            title: qsTr("&File")
            Action {
                text: qsTr("Save a Conversation\u2026")
                shortcut: "Ctrl+N"
                onTriggered: Router.startExtraction()
            }
            Action {
                text: qsTr("Open saylark File\u2026")
                shortcut: "Ctrl+O"
                onTriggered: openPanel.open()
            }
        }
    }

    FileDialog {
        id: openPanel
        fileMode: FileDialog.OpenFile
        nameFilters: [qsTr("saylark files (*.saylark)")]
        onAccepted: Router.importAndOpen(selectedFile.toString())
    }

    RootView { anchors.fill: parent }
}
