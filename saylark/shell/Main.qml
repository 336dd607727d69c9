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
    // The content below the menu bar is at least 980 by 680.
    minimumWidth: 980
    minimumHeight: 680 + (menuBar ? menuBar.implicitHeight : 0)
    visible: true
    color: AppPalette.background
    // Menus and dialogs are drawn in the window's appearance too.
    palette.highlight: AppPalette.accentFixed
    palette.highlightedText: "white"
    palette.window: AppPalette.surfaceRaised
    palette.windowText: AppPalette.ink
    palette.base: AppPalette.surface
    palette.text: AppPalette.ink
    palette.button: AppPalette.fill
    palette.buttonText: AppPalette.ink
    // What is off (a menu's row that cannot be chosen) is greyed.
    palette.disabled.windowText: AppPalette.inkMuted
    palette.disabled.text: AppPalette.inkMuted
    palette.disabled.buttonText: AppPalette.inkMuted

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
