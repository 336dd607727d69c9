import QtQuick
import QtTest
import Qt.labs.folderlistmodel
import Saylark.Design
import SaylarkTest

// The app's file dialog driven as a user would: names typed into it (bare,
// relative, without an extension, naming a folder or an existing file), a
// path typed into the folder field, hidden folders on request, an empty folder.
Item {
    id: root
    width: 980
    height: 680

    FileChooser {
        id: saver
        saving: true
        title: "Save"
        nameFilters: ["PDF document (*.pdf)"]
        defaultSuffix: "pdf"
    }
    FileChooser { id: opener; title: "Choose a file"; nameFilters: ["All files (*)"] }
    Component { id: chooserLoader; Loader {} }
    SignalSpy { id: saved; target: saver; signalName: "accepted" }
    SignalSpy { id: savingCancelled; target: saver; signalName: "rejected" }
    SignalSpy { id: opened; target: opener; signalName: "accepted" }

    TestCase {
        name: "FileChooser"
        when: windowShown

        function part(dialog, name) { return findChild(dialog.contentItem, name) }

        function show(dialog, folder, preset) {
            dialog.currentFolder = FileChoice.urlOf(folder)
            dialog.selectedFile = FileChoice.urlOf(preset || "")
            dialog.open()
            tryCompare(dialog, "opened", true)
            tryCompare(part(dialog, "chooserList"), "count", folderCount(dialog))
        }
        function folderCount(dialog) { return part(dialog, "chooserList").model.count }

        function type(field, text) {
            field.forceActiveFocus()
            field.selectAll()
            keyClick(Qt.Key_Delete)
            for (const c of text) keyClick(c)
        }

        // The Loaders of the window and the wizard, in other modules' folders,
        // make the chooser from this URL the first time it is asked for.
        function test_theChooserViewLoadsFromAnyFolder() {
            const loader = createTemporaryObject(chooserLoader, root)
            loader.setSource(FileChoice.chooserView, { title: "Open", nameFilters: ["All files (*)"] })
            compare(loader.status, Loader.Ready)
            verify(loader.item instanceof FileChooser)
        }

        function init() {
            saved.clear()
            savingCancelled.clear()
            opened.clear()
        }
        function cleanup() {
            saver.close()
            opener.close()
        }

        // Each typed name and the file the dialog hands over for it.
        function test_typedNamesAreSavedRelativeToTheShownFolder_data() {
            return [
                { tag: "a bare name gets the extension", typed: "renamed", file: "renamed.pdf" },
                { tag: "a name with its extension", typed: "renamed.pdf", file: "renamed.pdf" },
                { tag: "another extension is kept", typed: "notes.final", file: "notes.final" },
                { tag: "a relative name", typed: "sub/deeper", file: "sub/deeper.pdf" },
                { tag: "a name above the folder", typed: "../above", file: "above.pdf", above: true },
            ]
        }
        function test_typedNamesAreSavedRelativeToTheShownFolder(data) {
            const base = Fixtures.scratchFolder()
            const folder = base + "/shown"
            Fixtures.makeFolder(folder + "/sub")
            show(saver, folder, "Preset.pdf")
            compare(part(saver, "chooserName").text, "Preset.pdf", "the preset name is offered")
            type(part(saver, "chooserName"), data.typed)
            keyClick(Qt.Key_Return)
            compare(saved.count, 1)
            compare(FileChoice.pathOf(saver.selectedFile), (data.above ? base : folder) + "/" + data.file)
            verify(!saver.visible)
        }

        function test_savingIntoAnEmptyFolder() {
            const folder = Fixtures.scratchFolder()
            show(saver, folder, "Chat.pdf")
            compare(part(saver, "chooserList").count, 0)
            mouseClick(part(saver, "chooserAccept"))
            compare(saved.count, 1)
            compare(FileChoice.pathOf(saver.selectedFile), folder + "/Chat.pdf")
        }

        function test_anExistingFileIsReplacedOnlyWhenTheUserSaysSo() {
            const folder = Fixtures.scratchFolder()
            Fixtures.writeFile(folder + "/old.pdf", "old")
            show(saver, folder, "x.pdf")
            type(part(saver, "chooserName"), "old")
            keyClick(Qt.Key_Return)
            compare(saved.count, 0, "nothing is handed over before the question is answered")
            const notice = part(saver, "chooserNotice")
            verify(notice.visible)
            verify(notice.text.indexOf("\u201Cold.pdf\u201D already exists") === 0, notice.text)
            mouseClick(part(saver, "chooserCancel"))
            compare(saved.count, 0)
            verify(saver.visible, "not replacing keeps the dialog open")
            verify(!notice.visible)
            keyClick(Qt.Key_Return, Qt.NoModifier)
            mouseClick(part(saver, "chooserAccept"))
            compare(saved.count, 0)
            compare(part(saver, "chooserAccept").text, "Replace")
            mouseClick(part(saver, "chooserAccept"))
            compare(saved.count, 1)
            compare(FileChoice.pathOf(saver.selectedFile), folder + "/old.pdf")
        }

        function test_anExistingFolderIsHandedOverForTheCallerToRefuse() {
            const folder = Fixtures.scratchFolder()
            Fixtures.makeFolder(folder + "/Reports")
            show(saver, folder, "x.pdf")
            type(part(saver, "chooserName"), "Reports")
            keyClick(Qt.Key_Return)
            compare(saved.count, 1)
            compare(FileChoice.pathOf(saver.selectedFile), folder + "/Reports")
        }

        function test_blankNamesAndMissingFoldersAreRefusedInTheDialog() {
            const folder = Fixtures.scratchFolder()
            show(saver, folder, "x.pdf")
            type(part(saver, "chooserName"), "   ")
            keyClick(Qt.Key_Return)
            compare(part(saver, "chooserNotice").text, "Type a name for the file.")
            type(part(saver, "chooserName"), "nowhere/x")
            keyClick(Qt.Key_Return)
            compare(part(saver, "chooserNotice").text, "There is no folder \u201C" + folder + "/nowhere\u201D.")
            compare(saved.count, 0)
            keyClick(Qt.Key_Escape)
            tryCompare(saver, "visible", false)
            compare(savingCancelled.count, 1)
            compare(saved.count, 0)
        }

        function test_hiddenFoldersAreListedOnRequest() {
            const folder = Fixtures.scratchFolder()
            Fixtures.makeFolder(folder + "/.local/share/backups")
            Fixtures.makeFolder(folder + "/Shown")
            show(opener, folder)
            const list = part(opener, "chooserList")
            tryCompare(list, "count", 1)
            mouseClick(part(opener, "chooserHidden"))
            tryCompare(list, "count", 2)
            mouseClick(part(opener, "chooserHidden"))
            tryCompare(list, "count", 1)
        }

        function test_typedPathsAreFollowed() {
            const folder = Fixtures.scratchFolder()
            Fixtures.makeFolder(folder + "/.hidden/deep")
            Fixtures.writeFile(folder + "/.hidden/deep/chat.db", "x")
            show(opener, folder)
            const location = part(opener, "chooserLocation")
            type(location, folder + "/.hidden")
            keyClick(Qt.Key_Return)
            compare(opener.folderPath, folder + "/.hidden", "a typed folder is shown")
            tryCompare(part(opener, "chooserList"), "count", 1)
            type(part(opener, "chooserName"), "deep/chat.db")
            keyClick(Qt.Key_Return)
            compare(opened.count, 1, "a typed relative path is opened")
            compare(FileChoice.pathOf(opener.selectedFile), folder + "/.hidden/deep/chat.db")

            show(opener, folder)
            type(part(opener, "chooserLocation"), folder + "/.hidden/deep/chat.db")
            keyClick(Qt.Key_Return)
            compare(opened.count, 2, "a file typed into the folder field is opened")
            compare(FileChoice.pathOf(opener.selectedFile), folder + "/.hidden/deep/chat.db")

            show(opener, folder)
            type(part(opener, "chooserLocation"), "missing")
            keyClick(Qt.Key_Return)
            compare(part(opener, "chooserNotice").text, "There is no folder \u201Cmissing\u201D.")
            compare(opener.folderPath, folder)
            compare(part(opener, "chooserLocation").text, folder)
        }

        function test_aRowIsPickedByClickAndOpenedByDoubleClick() {
            const folder = Fixtures.scratchFolder()
            Fixtures.makeFolder(folder + "/inner")
            Fixtures.writeFile(folder + "/inner/sms.db", "x")
            show(opener, folder)
            const list = part(opener, "chooserList")
            // The folder is read on a worker; a click on a row the model
            // is about to make again would be lost with it.
            tryCompare(list.model, "status", FolderListModel.Ready)
            tryCompare(list, "count", 1)
            waitForRendering(list)
            mouseDoubleClickSequence(list.itemAtIndex(0))
            tryCompare(opener, "folderPath", folder + "/inner")
            tryVerify(() => list.itemAtIndex(0) !== null && list.itemAtIndex(0).fileName === "sms.db")
            mouseClick(list.itemAtIndex(0))
            compare(part(opener, "chooserName").text, "sms.db")
            verify(list.itemAtIndex(0).chosen)
            mouseClick(part(opener, "chooserAccept"))
            compare(opened.count, 1)
            compare(FileChoice.pathOf(opener.selectedFile), folder + "/inner/sms.db")
        }
    }
}
