import QtQuick
import QtTest
import Saylark.Design
import Saylark.Shell
import SaylarkTest

// The window's content over a library of three items whose archive files are
// missing: the sidebar's header and list, the opening placeholder that stays
// when an item cannot be read, the wizard that the command brings back, and
// the sidebar's button at every text step.
Item {
    id: root
    width: 1000
    height: 700

    RootView { id: view; anchors.fill: parent }
    TextMetrics { id: wordMetrics }

    TestCase {
        name: "RootView"
        when: windowShown

        function detail() { return findChild(view, "detail").item }

        function init() {
            Fixtures.resetLibrary()  // the three items, nothing selected
        }
        function cleanupTestCase() {
            Router.startExtraction()  // leaves nothing selected for the next file
        }

        function test_anUnreadableSelectionKeepsTheOpeningPlaceholder() {
            Router.openId("11111111-1111-4111-8111-111111111111")
            tryCompare(Router, "state", Router.Opening)
            tryVerify(() => detail() && detail().objectName === "openingView")
            compare(findChild(detail(), "openingText").text, "Opening Jordan Avery\u2026")
            verify(findChild(detail(), "openingProgress").running)
            wait(200)  // the read has failed by now; the placeholder stays
            compare(Router.state, Router.Opening)
            compare(detail().objectName, "openingView")
        }

        function test_saveAConversationShowsTheWizardAndClearsTheSelection() {
            Router.openId("11111111-1111-4111-8111-111111111111")
            compare(Router.selected, "11111111-1111-4111-8111-111111111111")
            const button = findChild(view, "saveConversation")
            mouseClick(button)
            compare(Router.state, Router.Wizard)
            compare(Router.selected, "")
            tryVerify(() => detail() && detail().objectName === "extractFlowView")
            compare(findChild(view, "toolbarTitle").text, "Save a conversation")

            // The wizard's finishing callback opens the item it hands over.
            Router.flow.finished("22222222-2222-4222-8222-222222222222")
            compare(Router.extracting, false)
            compare(Router.selected, "22222222-2222-4222-8222-222222222222")
            tryVerify(() => detail() && detail().objectName === "openingView")
        }

        function test_theSidebarShowsItsCaptionWithTheList() {
            const caption = findChild(view, "savedCaption")
            verify(caption.visible)
            compare(caption.text, "SAVED CONVERSATIONS")
        }

        // "Save a conversation": its symbol grows with the text, and its label
        // wraps between words, never inside one, inside the button.
        function test_theSaveButtonGrowsWithTheTextAndKeepsItsWordsWhole() {
            const button = findChild(view, "saveConversation")
            const symbol = findChild(button, "buttonSymbol")
            const label = findChild(button, "buttonLabel")
            const start = DisplayPrefs.textStep
            while (DisplayPrefs.textStep > 0) DisplayPrefs.smaller()
            const smallest = symbol.font.pixelSize
            let step = -1
            while (DisplayPrefs.textStep !== step) {
                step = DisplayPrefs.textStep
                waitForRendering(view)
                const at = " at step " + step
                if (step > 0) verify(symbol.font.pixelSize > smallest, "symbol" + at)
                wordMetrics.font = label.font
                for (const word of label.text.split(" ")) {
                    wordMetrics.text = word
                    verify(wordMetrics.advanceWidth <= label.width + 0.5, word + at)
                }
                const box = label.mapToItem(button, 0, 0)
                verify(box.x >= 0 && box.x + label.width <= button.width, "label inside" + at)
                verify(box.y >= 0 && box.y + label.height <= button.height, "label inside" + at)
                DisplayPrefs.larger()
            }
            while (DisplayPrefs.textStep > start) DisplayPrefs.smaller()
        }

        // The sidebar's header grows and shrinks with the text: a sidebar
        // shown from its top keeps the brand row in view at every step.
        function test_theSidebarStaysAtItsTopAsTheTextSizeChanges() {
            const list = findChild(view, "libraryList")
            const start = DisplayPrefs.textStep
            let step = -1
            while (DisplayPrefs.textStep !== step) {
                step = DisplayPrefs.textStep
                DisplayPrefs.larger()
                waitForRendering(view)
                compare(list.contentY, list.originY, "at step " + DisplayPrefs.textStep)
            }
            while (DisplayPrefs.textStep > start) {
                DisplayPrefs.smaller()
                waitForRendering(view)
                compare(list.contentY, list.originY, "at step " + DisplayPrefs.textStep)
            }
        }
    }
}
