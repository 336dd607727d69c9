import QtQuick
import QtTest
import Saylark.Design
import Saylark.Conversation
import Saylark.Shell
import SaylarkTest

// The conversation screen over a made-up conversation: opening messages from
// every tab, tabs dropping their pages and queries, going back, the
// overview's tiles and numbers, and a text-size change in the window.
Item {
    id: root
    width: 1000
    height: 760

    Component { id: screenComponent; ConversationScreen { anchors.fill: parent } }

    TestCase {
        name: "ConversationScreen"
        when: windowShown
        property var screen

        function init() {
            screen = createTemporaryObject(screenComponent, root, { conversation: Fixtures.conversation(2, 400) })
            verify(screen)
        }
        function page() { return screen.stack.currentItem }

        function test_openMessageFromEveryTabTwice() {
            for (const tab of ["overview", "topics", "search"]) {
                for (let round = 0; round < 2; ++round) {
                    screen.openTab(tab)
                    compare(screen.tab, tab)
                    screen.openMessage(17)
                    compare(screen.tab, "timeline")
                    // The timeline takes the focus and hands it back empty.
                    tryCompare(screen, "timelineFocus", -1)
                    // It went to the message: the message is highlighted.
                    tryCompare(page().controller, "highlighted", 17, 2000, tab + " round " + round)
                }
            }
        }

        // The overview shows without the later tabs, pages and sheets; they
        // are made once, when first asked for, and then serve every request.
        function test_theLaterPagesWaitForTheirFirstUse() {
            tryVerify(() => page() && page().objectName === "overviewView")
            compare(screen.pagesItem, null)
            screen.show(NavigationValues.collection("links"))
            const pages = screen.pagesItem
            verify(pages)
            screen.back()
            screen.openTab("timeline")
            compare(page().objectName, "timelineTab")
            compare(screen.pagesItem, pages)
        }

        function test_aTabChangeDropsPagesAndTheQuery() {
            screen.openTab("search")
            page().controller.query = "zzz"
            screen.show(NavigationValues.sessionRoute(1, 4))
            compare(screen.stack.depth, 2)
            compare(page().objectName, "sessionPage")
            screen.openTab("overview")
            screen.openTab("search")
            compare(screen.stack.depth, 1)
            compare(page().controller.query, "")
            compare(page().controller.phase, "start")
        }

        function test_backByButtonAndKey() {
            screen.show(NavigationValues.collection("links"))
            compare(screen.stack.depth, 2)
            compare(screen.shownTitle, "Links")
            verify(screen.canGoBack)
            screen.back()
            compare(screen.stack.depth, 1)
            screen.show(NavigationValues.collection("voice"))
            keyClick(Qt.Key_Left, Qt.AltModifier)
            compare(screen.stack.depth, 1)
            screen.back()  // nothing below the tab's root
            compare(screen.stack.depth, 1)
        }

        function test_tileDestinations() {
            const cases = [["places", "placesPage"], ["photos", "photosPage"], ["voice", "searchView"]]
            for (const [name, page] of cases) {
                verify(screen.show(NavigationValues.collection(name)))
                compare(screen.stack.currentItem.objectName, page, name)
                screen.back()
            }
            screen.show(NavigationValues.collection("voice"))
            compare(page().controller.collection, "voice")
            compare(page().title, "Voice notes")
        }

        function test_pagesShowWhatTheirTabDeclares() {
            // The timeline declares no destination for a topic: nothing is pushed.
            screen.openTab("timeline")
            verify(!screen.show(NavigationValues.topicRoute(screen.conversation, 0, false)))
            screen.openTab("topics")
            verify(screen.show(NavigationValues.topicRoute(screen.conversation, 0, false)))
            compare(page().objectName, "topicPage")
            verify(screen.show(NavigationValues.sessionRoute(0)))
            compare(page().objectName, "sessionPage")
            compare(screen.stack.depth, 3)
        }

        function test_exportSheetsAreFreshPerRequest() {
            const request = NavigationValues.exportWhole(screen.conversation)
            compare(request.count, screen.conversation.count)
            verify(!request.hasLabel)
            verify(screen.show(request))
            const first = findChild(root.Window.window.contentItem, "exportSheet")
            verify(first)
            verify(NavigationValues.exportWhole(screen.conversation).id !== request.id)
        }

        function test_busiestDayOpensItsFirstMessage() {
            const overview = page()
            const busiest = OverviewStats.busiestDay(screen.conversation)
            verify(busiest.line.startsWith("Busiest day: "))
            mouseClick(findChild(overview, "busiestDay"))
            compare(screen.tab, "timeline")
            tryCompare(page().controller, "highlighted", busiest.first)
        }

        // At every text step in the detail column of the narrowest window,
        // each "Find again" tile shows its whole title; larger text means
        // fewer columns, never cut titles.
        function test_tileTitlesShowWholeAtEveryTextStep() {
            screen.anchors.fill = undefined
            screen.width = 680
            const grid = findChild(page(), "findAgain")
            const names = ["photos", "links", "places", "plans", "money", "voice", "files", "questions"]
            const tiles = names.map(n => findChild(grid, "tile_" + n)).filter(t => t !== null)
            verify(tiles.length >= 4)
            const start = DisplayPrefs.textStep
            while (DisplayPrefs.canShrink) DisplayPrefs.smaller()
            const widest = grid.columns
            for (;;) {
                for (const tile of tiles)
                    verify(!findChild(tile, "tileTitle").truncated, tile.title + " at step " + DisplayPrefs.textStep)
                verify(grid.columns >= 1 && grid.columns <= widest)
                if (!DisplayPrefs.canGrow) break
                DisplayPrefs.larger()
            }
            verify(grid.columns < widest, "the largest text takes fewer columns")
            while (DisplayPrefs.textStep > start) DisplayPrefs.smaller()
            while (DisplayPrefs.textStep < start) DisplayPrefs.larger()
        }

        function test_tilesTwoByTwoWhenNarrow() {
            const tiles = findChild(page(), "statTiles")
            compare(tiles.columns, 4)
            screen.anchors.fill = undefined
            screen.width = 360
            tryCompare(tiles, "columns", 2)
        }
    }

    // Through the window: a text-size step keeps the screen and its state.
    TestCase {
        name: "ConversationInTheWindow"
        when: windowShown
        RootView { id: view; width: 1000; height: 700; visible: false }

        function test_textSizeAndThemeKeepTabPageAndQuery() {
            Router.openId("11111111-1111-4111-8111-111111111111")
            Fixtures.finishLoad(2, 300)
            tryCompare(Router, "state", Router.Reading)
            const detail = findChild(view, "detail")
            const screen = detail.item
            compare(screen.objectName, "conversationScreen")
            screen.openTab("search")
            screen.stack.currentItem.controller.query = "hello"
            screen.show(NavigationValues.sessionRoute(0, 2))
            DisplayPrefs.larger()
            DisplayPrefs.toggleTheme()
            compare(detail.item, screen)
            compare(screen.tab, "search")
            compare(screen.stack.depth, 2)
            compare(screen.stack.get(0).controller.query, "hello")
            DisplayPrefs.smaller()
            DisplayPrefs.toggleTheme()
            Router.startExtraction()
        }
    }
}
