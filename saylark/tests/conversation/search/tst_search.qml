import QtQuick
import QtTest
import Saylark.Design
import Saylark.Conversation
import SaylarkTest

// The search view at the width it has in the smallest window: every
// collection chip in view and reached by Tab; the last answer shown whole
// while the next is on its way; an empty field showing the start alone.
Item {
    id: root
    width: 680
    height: 600

    SearchView {
        id: search
        anchors.fill: parent
        conversation: Fixtures.conversation(2, 2000)
    }

    TestCase {
        name: "Search"
        when: windowShown

        function chips() {
            const flow = findChild(search, "collectionChips")
            const out = []
            for (let i = 0; i < flow.children.length; ++i)
                if (flow.children[i].objectName.startsWith("chip_")) out.push(flow.children[i])
            return out
        }
        function header() { return findChild(search, "resultsHeader") }
        function results() { return findChild(search, "searchResults") }

        function test_chipsStayInViewAtLargeText() {
            for (const step of [2, 8]) {
                while (DisplayPrefs.effectiveStep < step) DisplayPrefs.larger()
                while (DisplayPrefs.effectiveStep > step) DisplayPrefs.smaller()
                wait(50)
                const all = chips()
                verify(all.length >= 4, "collections shown: " + all.length)
                for (const chip of all) {
                    const p = chip.mapToItem(search, 0, 0)
                    verify(p.x >= 0 && p.x + chip.width <= search.width + 0.5,
                           chip.objectName + " runs past the edge at step " + step + ": " + (p.x + chip.width))
                }
            }
            while (DisplayPrefs.effectiveStep > 2) DisplayPrefs.smaller()
        }

        function test_tabReachesEveryChip() {
            const field = findChild(search, "searchField")
            field.forceActiveFocus()
            const reached = {}
            for (let i = 0; i < 30; ++i) {
                keyClick(Qt.Key_Tab)
                const item = search.Window.activeFocusItem
                if (item && item.objectName.startsWith("chip_")) reached[item.objectName] = true
            }
            for (const chip of chips()) verify(reached[chip.objectName], chip.objectName + " not reached by Tab")
            const first = chips()[0]
            first.forceActiveFocus()
            keyClick(Qt.Key_Space)
            compare(search.controller.collection, first.objectName.substring(5))
            keyClick(Qt.Key_Space)
            compare(search.controller.collection, "")
        }

        function test_lastAnswerStaysWholeUntilTheNext() {
            const controller = search.controller
            controller.query = "a"
            tryVerify(() => controller.phase === "results" && !controller.searching, 5000)
            const shown = header().text
            const rows = results().count
            verify(header().visible)
            controller.query = "ab"
            verify(controller.searching)
            compare(header().visible, true, "the header stays during the pause")
            compare(header().text, shown)
            compare(results().count, rows)
            verify(!findChild(search, "searchStart").visible)
            tryVerify(() => !controller.searching, 5000)

            controller.query = ""
            verify(findChild(search, "searchStart").visible, "the start shows at once")
            compare(results().count, 0, "with no old hits under it")
            verify(!header().visible)
        }
    }
}
