import QtQuick
import QtQuick.Controls
import Qt.labs.folderlistmodel
import Saylark.Design

// The app's one file dialog, for saving and for opening, drawn in the app's
// look. It hands its caller a local file URL in `selectedFile` and then
// emits `accepted`. A typed name or path is taken relative to the folder the
// dialog shows ("~" is home); when saving, a name without an extension gets
// `defaultSuffix`, an existing file is replaced only after the user says so,
// and an existing folder is handed over as it is (the caller refuses it with
// its own sentence). Hidden files are listed on request.
Popup {
    id: dialog
    property bool saving: false
    property string title
    property string acceptLabel: saving ? qsTr("Save") : qsTr("Open")
    property url currentFolder
    // In: the name a save starts with (its folder is ignored). Out: the choice.
    property url selectedFile
    property var nameFilters: []
    property string defaultSuffix
    signal accepted()
    signal rejected()

    // The folder shown, as a path; what the user is asked to confirm.
    property string folderPath
    property string notice
    property string replacing

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(640, parent ? parent.width - 48 : 640)
    height: Math.min(Math.max(440, implicitHeight), parent ? parent.height - 40 : 520)
    modal: true
    focus: true
    padding: Metrics.xl
    closePolicy: Popup.CloseOnEscape
    font: Metrics.font(Design.Regular, 14)
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.3) }
    background: Rectangle {
        radius: 16
        color: AppPalette.surfaceRaised
        border.color: AppPalette.border
        PopupShadow { radius: parent.radius }
    }

    onAboutToShow: {
        const start = FileChoice.pathOf(currentFolder)
        folderPath = FileChoice.kind(start) === FileChoice.Folder ? start : FileChoice.homeFolder()
        nameField.text = saving ? FileChoice.nameOf(FileChoice.pathOf(selectedFile)) : ""
        notice = ""
        replacing = ""
        list.currentIndex = -1
        nameField.forceActiveFocus()
        nameField.selectAll()
    }
    onClosed: if (!handedOver) rejected()
    property bool handedOver: false
    onOpened: handedOver = false

    function goTo(path) {
        folderPath = path
        currentFolder = FileChoice.urlOf(path)
        list.currentIndex = -1
        notice = ""
        replacing = ""
    }
    function handOver(path) {
        selectedFile = FileChoice.urlOf(path)
        currentFolder = FileChoice.urlOf(folderPath)
        handedOver = true
        close()
        accepted()
    }
    // The location field: a folder is shown, a file is taken as the name.
    function goToTyped(text) {
        const path = FileChoice.resolve(text, FileChoice.urlOf(folderPath))
        const kind = FileChoice.kind(path)
        if (kind === FileChoice.Folder) goTo(path)
        else if (kind === FileChoice.File) {
            goTo(FileChoice.parentOf(path))
            nameField.text = FileChoice.nameOf(path)
            if (!saving) handOver(path)
        } else notice = qsTr("There is no folder \u201C%1\u201D.").arg(text.trim())
        locationField.text = Qt.binding(() => dialog.folderPath)
    }
    function acceptTyped() {
        const typed = nameField.text
        if (typed.trim() === "") {
            notice = saving ? qsTr("Type a name for the file.") : qsTr("Choose a file.")
            return
        }
        const folder = FileChoice.urlOf(folderPath)
        const path = saving ? FileChoice.saveTarget(typed, folder, defaultSuffix) : FileChoice.resolve(typed, folder)
        const kind = FileChoice.kind(path)
        if (!saving && kind === FileChoice.Folder) {
            goTo(path)
            nameField.text = ""
        } else if (!saving && kind === FileChoice.Missing) {
            notice = qsTr("There is no file \u201C%1\u201D.").arg(typed.trim())
        } else if (saving && kind === FileChoice.File) {
            replacing = path
        } else if (saving && kind === FileChoice.Missing
                   && FileChoice.kind(FileChoice.parentOf(path)) !== FileChoice.Folder) {
            notice = qsTr("There is no folder \u201C%1\u201D.").arg(FileChoice.parentOf(path))
        } else {
            handOver(path)
        }
    }

    FolderListModel {
        id: folderModel
        folder: FileChoice.urlOf(dialog.folderPath)
        showDirsFirst: true
        showDotAndDotDot: false
        showHidden: hiddenToggle.checked
        sortCaseSensitive: false
        nameFilters: FileChoice.patternsOf(dialog.nameFilters)
    }

    // A small text button of the dialog's own row of actions.
    component ActionButton: Button {
        id: action
        property bool filled: false
        implicitHeight: Math.max(34, implicitContentHeight + 14)
        leftPadding: Metrics.lg
        rightPadding: Metrics.lg
        contentItem: Text {
            text: action.text
            textFormat: Text.PlainText
            color: action.filled ? "white" : AppPalette.accent
            font: Metrics.font(Design.Semibold, 14)
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: 10
            color: action.filled ? AppPalette.accentFixed : (action.down ? AppPalette.fill : "transparent")
            border.color: action.filled ? "transparent" : AppPalette.border
            opacity: action.down && action.filled ? 0.82 : 1
        }
    }
    component Field: TextField {
        id: field
        font: Metrics.font(Design.Regular, 14)
        color: AppPalette.ink
        selectionColor: AppPalette.accentFixed
        selectedTextColor: "white"
        placeholderTextColor: AppPalette.inkMuted
        background: Rectangle {
            implicitHeight: 34
            radius: 8
            color: AppPalette.surface
            border.color: field.activeFocus ? AppPalette.accent : AppPalette.border
        }
    }

    // An id here only builds the content with the control, not deferred; nothing is built twice.
    contentItem: Item { // qmllint disable deferred-property-id
        implicitHeight: top.implicitHeight + 260 + bottom.implicitHeight
        Column {
            id: top
            width: parent.width
            spacing: Metrics.md
            Text {
                width: parent.width
                text: dialog.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: AppPalette.ink
                font: Metrics.font(Design.Semibold, 16)
            }
            Row {
                width: parent.width
                spacing: Metrics.sm
                ActionButton {
                    id: upButton
                    objectName: "chooserUp"
                    text: "\u2191"
                    Accessible.name: qsTr("Enclosing folder")
                    enabled: dialog.folderPath !== "/"
                    onClicked: dialog.goTo(FileChoice.parentOf(dialog.folderPath))
                }
                Field {
                    id: locationField
                    objectName: "chooserLocation"
                    width: parent.width - upButton.width - parent.spacing
                    text: dialog.folderPath
                    Accessible.name: qsTr("Folder")
                    onAccepted: dialog.goToTyped(text)
                }
            }
        }
        ListView {
            id: list
            objectName: "chooserList"
            anchors { left: parent.left; right: parent.right; top: top.bottom; bottom: bottom.top; topMargin: Metrics.md; bottomMargin: Metrics.md }
            clip: true
            model: folderModel
            boundsBehavior: Flickable.StopAtBounds
            currentIndex: -1
            ScrollBar.vertical: ScrollBar {}
            delegate: FileChooserRow {
                required property string filePath
                width: ListView.view.width
                chosen: ListView.isCurrentItem
                // Qt 6.4's linter reads ids outside a delegate as unqualified; they are in scope here.
                // qmllint disable unqualified
                onPicked: {
                    ListView.view.currentIndex = index
                    if (!fileIsDir) nameField.text = fileName
                }
                onActivated: {
                    if (fileIsDir) dialog.goTo(filePath)
                    else dialog.acceptTyped()
                }
                // qmllint enable unqualified
            }
            Text {
                anchors.centerIn: parent
                visible: list.count === 0
                text: qsTr("This folder is empty.")
                textFormat: Text.PlainText
                color: AppPalette.inkMuted
                font: Metrics.font(Design.Regular, 14)
            }
            Rectangle { anchors.fill: parent; z: -1; radius: 10; color: AppPalette.surface; border.color: AppPalette.border }
        }
        Column {
            id: bottom
            anchors.bottom: parent.bottom
            width: parent.width
            spacing: Metrics.sm
            Row {
                width: parent.width
                spacing: Metrics.sm
                Text {
                    id: nameLabel
                    anchors.verticalCenter: parent.verticalCenter
                    text: dialog.saving ? qsTr("Name") : qsTr("File")
                    textFormat: Text.PlainText
                    color: AppPalette.inkSecondary
                    font: Metrics.font(Design.Medium, 14)
                }
                Field {
                    id: nameField
                    objectName: "chooserName"
                    width: parent.width - nameLabel.width - parent.spacing
                    Accessible.name: nameLabel.text
                    onTextEdited: { dialog.notice = ""; dialog.replacing = "" }
                    onAccepted: dialog.acceptTyped()
                }
            }
            CheckBox {
                id: hiddenToggle
                objectName: "chooserHidden"
                text: qsTr("Show hidden files and folders")
            }
            Text {
                objectName: "chooserNotice"
                width: parent.width
                visible: text !== ""
                text: dialog.replacing !== ""
                      ? qsTr("\u201C%1\u201D already exists. Replacing it overwrites what it holds.").arg(FileChoice.nameOf(dialog.replacing))
                      : dialog.notice
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: dialog.replacing !== "" ? AppPalette.ink : AppPalette.errorRed
                font: Metrics.font(Design.Regular, 13)
            }
            Row {
                anchors.right: parent.right
                spacing: Metrics.sm
                ActionButton {
                    objectName: "chooserCancel"
                    text: dialog.replacing !== "" ? qsTr("Don\u2019t Replace") : qsTr("Cancel")
                    onClicked: dialog.replacing !== "" ? dialog.replacing = "" : dialog.close()
                }
                ActionButton {
                    objectName: "chooserAccept"
                    filled: true
                    text: dialog.replacing !== "" ? qsTr("Replace") : dialog.acceptLabel
                    onClicked: dialog.replacing !== "" ? dialog.handOver(dialog.replacing) : dialog.acceptTyped()
                }
            }
        }
    }
}
