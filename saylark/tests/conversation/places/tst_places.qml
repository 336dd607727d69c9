import QtQuick
import QtTest
import Saylark.Conversation
import Saylark.Shell
import SaylarkTest

// The places page, the photos grid, the photo viewer and the send button
// over a made-up conversation whose first messages carry known photos and a
// place (see Fixtures.photoConversation).
Item {
    id: root
    width: 1000
    height: 760

    Component { id: screenComponent; ConversationScreen { anchors.fill: parent } }
    Component { id: placesComponent; PlacesView { anchors.fill: parent } }
    Component { id: photosComponent; PhotosView { height: 400 } }
    Component { id: sendComponent; SendButton {} }

    TestCase {
        name: "Places"
        when: windowShown

        function test_mapOnlyWithCoordinates() {
            for (const placed of [false, true]) {
                const page = createTemporaryObject(placesComponent, root, { conversation: Fixtures.photoConversation(false, placed) })
                const list = findChild(page, "placesList")
                compare(list.count, 1, "the place keeps its row either way")
                compare(findChild(page, "mapSection").visible, placed)
                verify(findChild(page, "placesNote").visible)
            }
        }

        // Ctrl+drag turns and tilts the map; the compass shows while it is
        // turned and turns north up again, keeping the tilt.
        function test_turnTiltAndTheCompass() {
            const page = createTemporaryObject(placesComponent, root, { conversation: Fixtures.photoConversation(false, true) })
            const map = findChild(page, "placeMap")
            const compass = findChild(page, "compassButton")
            tryVerify(() => map.width > 0 && map.span > 0)
            verify(!compass.visible)
            const x = map.width / 2, y = map.height / 2
            mousePress(map, x, y, Qt.LeftButton, Qt.ControlModifier)
            mouseMove(map, x + 60, y - 40, -1, Qt.LeftButton, Qt.ControlModifier)
            mouseRelease(map, x + 60, y - 40, Qt.LeftButton, Qt.ControlModifier)
            verify(map.rotation > 0)
            verify(map.pitch > 0 && map.pitch <= 60)
            verify(compass.visible)
            const pitch = map.pitch
            wait(400)  // past the double-click interval of the drag's release
            mouseClick(compass)
            tryCompare(map, "rotation", 0)
            compare(map.pitch, pitch)
            verify(!compass.visible)
            // A plain drag pans: no turn.
            mouseDrag(map, x, y, 50, 20)
            compare(map.rotation, 0)
        }
    }

    TestCase {
        name: "PhotosGrid"
        when: windowShown

        // One more column from the width where one more cell of 104 and its gap fit.
        function test_columnsAtTheWidthsWhereOneMoreFits() {
            const conversation = Fixtures.photoConversation(true, false)
            for (const [width, columns] of [[104, 1], [210, 1], [211, 2], [318, 3]]) {
                const page = createTemporaryObject(photosComponent, root, { conversation: conversation, width: width })
                const grid = page.grid
                compare(grid.count, 6)
                tryVerify(() => grid.itemAtIndex(columns) !== null, 2000, "width " + width)
                compare(page.columns, columns, "width " + width)
                compare(grid.itemAtIndex(columns - 1).y, 0, "width " + width + ": the row is full")
                verify(grid.itemAtIndex(columns).y > 0, "width " + width + ": the next cell wraps")
                verify(grid.itemAtIndex(columns - 1).x + page.cellSize - 3 <= width, "width " + width + ": inside the page")
            }
        }
    }

    TestCase {
        name: "PhotosPage"
        when: windowShown

        // Tab comes back to the grid as one stop, whose arrows still move the cell.
        function test_gridIsOneTabStop() {
            const screen = createTemporaryObject(screenComponent, root, { conversation: Fixtures.photoConversation(true, false) })
            verify(screen.show(NavigationValues.collection("photos")))
            const grid = screen.stack.currentItem.grid
            tryVerify(() => grid.activeFocus)
            const elsewhere = createTemporaryQmlObject("import QtQuick; Item { activeFocusOnTab: true; width: 10; height: 10 }", root)
            elsewhere.forceActiveFocus()
            verify(!grid.activeFocus, "the focus has left the grid")
            let back = false
            for (let i = 0; i < 40 && !back; ++i) {
                keyClick(Qt.Key_Tab)
                back = grid.activeFocus
            }
            verify(back, "Tab reaches the grid again")
            const before = grid.currentIndex
            keyClick(Qt.Key_Right)
            compare(grid.currentIndex, before + 1)
        }

        // Shown from a tile, the grid takes the arrows and Return at once.
        function test_arrowsAndReturnOpenTheCurrentCell() {
            const screen = createTemporaryObject(screenComponent, root, { conversation: Fixtures.photoConversation(true, false) })
            verify(screen.show(NavigationValues.collection("photos")))
            const grid = screen.stack.currentItem.grid
            tryVerify(() => grid.activeFocus)
            compare(grid.currentIndex, 0)
            keyClick(Qt.Key_Right)
            keyClick(Qt.Key_Right)
            compare(grid.currentIndex, 2)
            keyClick(Qt.Key_Return)
            const viewer = screen.pages().photoViewer
            tryCompare(viewer, "opened", true)
            compare(viewer.messageIndex, 2)
            verify(findChild(viewer, "viewerShowInConversation").visible)
        }
    }

    TestCase {
        name: "PhotoViewer"
        when: windowShown
        property var screen
        property var viewer

        function init() {
            screen = createTemporaryObject(screenComponent, root, { conversation: Fixtures.photoConversation(true, true) })
            viewer = screen.pages().photoViewer  // made with the screen's later pages, on first use
            verify(viewer)
        }
        function open(message, attachment, fromGrid) {
            screen.openPhoto(message, attachment, fromGrid)
            tryCompare(viewer, "opened", true)
        }

        function test_fileLineAndFileActions() {
            const cases = [
                // message, attachment, file line, a file to save or show
                [0, 0, "kept.jpg · 12 KB · preview", true],   // only the stored preview
                [1, 0, "zero.png", true],                      // its own file, 0 bytes: no size
                [2, 0, "cloud.heic · 2 MB · preview", false],  // in iCloud: nothing on disk
                [5, 0, "tool.jpg · 1 KB · preview", false],    // a program named like a photo
            ]
            for (const [message, attachment, line, hasFile] of cases) {
                open(message, attachment, false)
                compare(findChild(viewer, "viewerFileLine").text, line)
                compare(findChild(viewer, "viewerSaveCopy").visible, hasFile, line)
                compare(findChild(viewer, "viewerShowInFolder").visible, hasFile, line)
                // The picture once decoded, else the notice.
                tryCompare(findChild(viewer, "iCloudNotice"), "visible", !hasFile, 3000, line)
                if (!hasFile)
                    compare(findChild(viewer, "viewerNoticeTitle").text,
                            message === 5 ? "This file is not shown" : "This photo is still in iCloud", line)
                viewer.close()
                tryCompare(viewer, "opened", false)
            }
        }

        function test_showInConversationOnlyFromTheGrid() {
            open(3, 1, false)
            verify(!findChild(viewer, "viewerShowInConversation").visible)
            viewer.close()
            tryCompare(viewer, "opened", false)
            open(3, 1, true)
            const button = findChild(viewer, "viewerShowInConversation")
            verify(button.visible)
            mouseClick(button)
            tryCompare(viewer, "opened", false)
            compare(screen.tab, "timeline")
            tryCompare(screen.stack.currentItem.controller, "highlighted", 3)
        }

        // Zoomed in, the picture reaches the edges between the rounded
        // corners and stays off the corners themselves.
        function test_aZoomedPictureFillsTheRoundedShape() {
            open(0, 0, false)
            const picture = findChild(viewer, "viewerImage")
            tryCompare(picture, "status", Image.Ready, 3000)
            for (let i = 0; i < 8; ++i) keyClick(Qt.Key_Plus)
            tryVerify(() => Math.abs(picture.scale - viewer.zoomState.scale) < 0.01, 3000)
            wait(50)
            const stage = picture.parent.parent
            const scene = stage.Window.window.contentItem
            const shot = grabImage(scene)
            const w = stage.width, h = stage.height, r = viewer.cornerRadius
            const isPicture = c => c.b > 0.9 && c.r < 0.5 && c.a > 0.9  // the fixture's blue
            const points = [
                // [x, y, shows the picture]
                // (the caption's shade lies over the bottom edge)
                [w / 2, 0, true], [w / 2, r / 2, true], [r, 1, true], [w - r - 1, 1, true], [2, h / 2, true], [w - 3, h / 2, true],
                [0, 0, false], [2, 2, false], [1, r / 2, false], [w - 1, 0, false], [w - 3, 2, false],
                [0, h - 1, false], [w - 1, h - 1, false], [2, h - 3, false],
            ]
            for (const [x, y, shows] of points) {
                const at = stage.mapToItem(scene, Math.floor(x), Math.floor(y))
                compare(isPicture(shot.pixel(at.x, at.y)), shows, "at " + x + ", " + y + ": " + shot.pixel(at.x, at.y))
            }
        }

        function test_escapeClosesAndZoomKeys() {
            open(0, 0, false)
            const zoom = viewer.zoomState
            keyClick(Qt.Key_Plus)
            verify(zoom.scale > 1)
            keyClick(Qt.Key_0)
            compare(zoom.scale, 1)
            keyClick(Qt.Key_Escape)
            tryCompare(viewer, "opened", false)
        }
    }

    TestCase {
        name: "PeopleEditor"
        when: windowShown

        // Cancelling the photo chooser hands the focus back: Escape still
        // closes the sheet. "Remove photo" only for a photo the user chose.
        function test_escapeAfterACancelledChooser() {
            const screen = createTemporaryObject(screenComponent, root, { conversation: Fixtures.photoConversation(true, false) })
            verify(screen.presentPeopleEditor())
            const sheet = findChild(screen, "sheet")
            verify(sheet)
            tryCompare(sheet, "opened", true)
            const editor = findChild(sheet.contentItem, "peopleEditor")
            verify(editor)
            verify(!findChild(editor, "themRowRemove").visible, "nothing chosen, nothing to remove")
            // The app's own chooser, opened from the row's link and
            // cancelled with Escape: the first Escape closes only the chooser.
            const chooser = findChild(editor, "photoChooser")
            verify(chooser.saving === false, "the app's own file chooser, opening")
            mouseClick(findChild(editor, "themRowPick"))
            tryCompare(chooser, "opened", true)
            keyClick(Qt.Key_Escape)
            tryCompare(chooser, "opened", false)
            compare(sheet.opened, true, "the sheet stays while the chooser closes")
            keyClick(Qt.Key_Escape)
            tryVerify(() => !sheet || sheet.opened !== true, 2000, "Escape closes the sheet")
        }
    }

    TestCase {
        name: "SendButton"
        when: windowShown

        function choiceOf(button) {
            mouseClick(button)
            tryCompare(button.sender, "ready", true)
            const choice = button.choice
            tryCompare(choice, "opened", true)
            return choice
        }

        function test_fullSizeOnlyWithCandidates() {
            for (const ownFile of [false, true]) {
                const button = createTemporaryObject(sendComponent, root, { conversation: Fixtures.photoConversation(ownFile, false) })
                const choice = choiceOf(button)
                compare(findChild(choice.contentItem, "sendFullSize").visible, ownFile)
                verify(findChild(choice.contentItem, "sendPreviews").text.startsWith("Small previews (about "))
                mouseClick(findChild(choice.contentItem, "sendCancel"))
                tryCompare(choice, "opened", false)
            }
        }

        function test_disabledWhilePacking() {
            const button = createTemporaryObject(sendComponent, root, { conversation: Fixtures.photoConversation(false, false) })
            Fixtures.holdPacking(button.sender)
            const choice = choiceOf(button)
            findChild(choice.contentItem, "sendPreviews").clicked()
            verify(!button.enabled)
            const label = findChild(button, "sendLabel")
            compare(label.text, "Packing…")
            mouseClick(button)
            compare(choice.opened, false, "a click while packing opens nothing")
            // The width holds through the percentages.
            tryVerify(() => label.text.startsWith("Packing photos… "), 3000)
            const width = button.implicitWidth
            const seen = {}
            for (let i = 0; i < 12; ++i) {
                seen[label.text] = true
                compare(button.implicitWidth, width, label.text)
                wait(40)
            }
            verify(Object.keys(seen).length > 2, "several percentages were shown")
            Fixtures.releasePacking()
            tryCompare(button, "enabled", true, 6000)
            compare(findChild(button, "sendLabel").text, "Could not prepare the file")
        }
    }
}
