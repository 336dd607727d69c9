import QtQuick
import QtQuick.Controls
import Saylark.Design
import Saylark.Shell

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
    // Busy indicators draw in this: a secondary ink that reads on light and dark.
    palette.dark: AppPalette.inkSecondary

    // The commands live in the window, so their shortcuts work before the
    // menu is first opened; its items are made then, not with the window.
    Action {
        id: saveCommand
        text: qsTr("Save a Conversation\u2026")
        shortcut: "Ctrl+N"
        onTriggered: Router.startExtraction()
    }
    Action {
        id: openCommand
        text: qsTr("Open saylark File\u2026")
        shortcut: "Ctrl+O"
        onTriggered: openPanel.open()
    }
    menuBar: MenuBar {
        Menu {
            title: qsTr("&File")
            onAboutToShow: if (count === 0) { addAction(saveCommand); addAction(openCommand) }
        }
    }

    // The open panel, made the first time it is asked for: the first frame
    // waits neither for it nor for the folder model it lists with.
    // Qt 6.4's linter types its item as a bare QObject, not the chooser.
    Loader {
        id: openPanel
        function open() {
            if (!item)
                setSource(FileChoice.chooserView, {
                    objectName: "openPanel",
                    title: qsTr("Open a saylark file"),
                    nameFilters: [qsTr("saylark files (*.saylark)")]
                })
            item.open() // qmllint disable type
        }
        Connections {
            target: openPanel.item
            function onAccepted() { Router.importAndOpen(FileChoice.pathOf(openPanel.item.selectedFile)) } // qmllint disable type
        }
    }

    RootView { anchors.fill: parent }
}
