import QtQuick
import QtTest
import Saylark
import SaylarkApp
import SaylarkTest

// The Topics tab, a topic's page, a session's page and the export sheet over
// a made-up conversation, inside the conversation screen.
Item {
    id: root
    width: 1000
    height: 760

    Component { id: screenComponent; ConversationScreen { anchors.fill: parent } }
    Component { id: pageModel; SessionPageModel {} }

    TestCase {
        name: "TopicsAndSessions"
        when: windowShown
        property var screen

        function init() {
            screen = createTemporaryObject(screenComponent, root, { conversation: Fixtures.conversation(4, 600) })
            verify(screen)
            screen.openTab("topics")
        }
        function page() { return screen.stack.currentItem }
        function cards() {
            const list = findChild(page(), "topicList")
            const found = []
            const kids = list.contentItem.children
            for (let i = 0; i < kids.length; ++i)
                if (kids[i].objectName === "topicCard") found.push(kids[i])
            return found.sort((a, b) => a.y - b.y)
        }

        function test_opensOnDiscussedAndGeneralHasNoKeywords() {
            compare(page().objectName, "topicsTab")
            compare(findChild(page(), "topicsMode").current, 1)
            const discussed = cards()
            verify(discussed.length > 0)
            verify(discussed.some(card => card.keywordsText !== ""), "discussed topics show keywords")
            mouseClick(findChild(page(), "segment_0"))
            compare(findChild(page(), "topicsMode").current, 0)
            tryVerify(() => cards().length > 0)
            for (const card of cards()) compare(card.keywordsText, "", card.title)
            screen.openTab("overview")
            screen.openTab("topics")
            compare(findChild(page(), "topicsMode").current, 1, "a new tab starts on Discussed again")
        }

        function test_aCardPushesItsRouteAndASessionRowItsSession_data() {
            return [{ tag: "discussed", segment: 1, general: false }, { tag: "general", segment: 0, general: true }]
        }
        function test_aCardPushesItsRouteAndASessionRowItsSession(row) {
            mouseClick(findChild(page(), "segment_" + row.segment))
            tryVerify(() => cards().length > 0)
            const card = findFirstCard()
            mouseClick(card)
            compare(page().objectName, "topicPage")
            compare(page().route.title, card.title)
            compare(page().route.general, row.general)
            const list = findChild(page(), "sessionList")
            tryVerify(() => list.count > 0)
            const session = findChild(list, "sessionRow")
            verify(session)
            mouseClick(session)
            compare(page().objectName, "sessionPage")
            verify(!page().route.hasFocus)
        }

        // "Show in timeline" opens the focused message, else the session's first.
        function test_showInTimeline_data() {
            return [{ tag: "focused", focused: true }, { tag: "no focus", focused: false }]
        }
        function test_showInTimeline(row) {
            const probe = createTemporaryObject(pageModel, root, { conversation: screen.conversation, sessionId: 1 })
            const focus = row.focused ? probe.timelineTarget() + probe.rowCount() - 1 : -1
            screen.openTab("search")
            screen.show(NavigationValues.sessionRoute(1, focus))
            const asked = []
            const record = () => asked.push(screen.timelineFocus)
            screen.timelineFocusChanged.connect(record)
            mouseClick(findChild(page(), "showInTimeline"))
            screen.timelineFocusChanged.disconnect(record)
            compare(screen.tab, "timeline")
            compare(asked[0], row.focused ? focus : probe.timelineTarget())
        }
        function findFirstCard() { return cards()[0] }

        // The session page's rows are the timeline's rows of the reading style.
        function messageRows(page) {
            const list = findChild(page, "sessionMessages")
            const found = []
            const kids = list.contentItem.children
            for (let i = 0; i < kids.length; ++i)
                if (kids[i].objectName === "sessionMessage") found.push(kids[i])
            return found
        }
        function test_rowKindFollowsTheStyle_data() {
            return [
                { tag: "bubbles", style: "bubbles", kind: "bubble" },
                { tag: "transcript", style: "transcript", kind: "transcript" },
                { tag: "journal", style: "journal", kind: "bubble" },
                { tag: "none stored", style: "", kind: "bubble" },
            ]
        }
        function test_rowKindFollowsTheStyle(row) {
            screen.conversation.setStyleName(row.style, Library)
            screen.openTab("search")  // the search pushes session pages
            screen.show(NavigationValues.sessionRoute(0))
            compare(page().objectName, "sessionPage")
            tryVerify(() => messageRows(page()).length > 0)
            for (const message of messageRows(page())) {
                compare(message.kind, row.kind)
                const drawn = message.children[0].item
                verify(drawn.facts !== undefined && drawn.message === message.messageIndex, "drawn by the timeline's row")
                compare(drawn.highlighted, false)
            }
        }

        // A right click opens the timeline's message menu; "Select…" does nothing
        // here, a copy names itself on the copy button.
        function test_aRowMenuCopiesAndNamesTheCopyOnTheButton() {
            screen.openTab("search")
            screen.show(NavigationValues.sessionRoute(0))
            tryVerify(() => messageRows(page()).length > 0)
            waitForRendering(page())
            const message = messageRows(page()).sort((a, b) => a.y - b.y)[0]
            const menu = findChild(page(), "messageMenu")
            const entry = title => {
                mouseClick(message, message.width / 2, message.height / 2, Qt.RightButton)
                tryVerify(() => menu.opened)
                for (let i = 0; i < menu.count; ++i)
                    if (menu.itemAt(i).text === title) return menu.itemAt(i)
                fail("no " + title)
            }
            entry("Select…").triggered()
            menu.close()
            compare(findChild(page(), "copySession").text, "Copy all")
            entry("Copy words").triggered()
            menu.close()
            compare(findChild(page(), "copySession").text, "Words copied")
        }

        function test_focusIsHighlightedAndCentred() {
            // The longest of the first sessions, focused half-way.
            let best = -1, rows = 0, first = 0
            for (let s = 0; s < 20; ++s) {
                const probe = createTemporaryObject(pageModel, root, { conversation: screen.conversation, sessionId: s })
                if (probe.rowCount() > rows) { best = s; rows = probe.rowCount(); first = probe.timelineTarget() }
            }
            verify(rows >= 12, "a long enough session: " + rows)
            const focus = first + Math.floor(rows / 2)
            screen.openTab("search")
            screen.show(NavigationValues.sessionRoute(best, focus))
            const list = findChild(page(), "sessionMessages")
            tryVerify(() => {
                const kids = list.contentItem.children
                for (let i = 0; i < kids.length; ++i) {
                    const child = kids[i]
                    if (child.highlighted && child.messageIndex === focus) {
                        const middle = child.y + child.height / 2 - list.contentY
                        return Math.abs(middle - list.height / 2) < child.height
                    }
                }
                return false
            }, 2000, "the focused row is centred")
            compare(findChild(page(), "sessionPageModel").focusRow, focus - first)
        }

        function test_exportSheet() {
            mouseClick(findFirstCard())
            const topicPage = page()
            topicPage.exportTopic()
            const sheet = findChild(root.Window.window.contentItem, "exportSheet")
            verify(sheet)
            const model = findChild(sheet, "exportSheetModel")
            compare(model.scopeText, topicPage.title)
            verify(!findChild(sheet, "linePicker").visible, "no line choice for PDF")
            mouseClick(findChild(sheet, "format_2"))
            compare(model.format, ExportSheetModel.Text)
            verify(findChild(sheet, "linePicker").visible)
            model.startExport()
            verify(!findChild(sheet, "format_0").enabled, "cards are off while working")
            verify(!findChild(sheet, "lineChoice").enabled)
            tryCompare(model, "working", false, 5000)
            verify(model.made, model.error)
            verify(findChild(sheet, "saveButton").visible)
            sheet.closeRequested()
            tryVerify(() => findChild(root.Window.window.contentItem, "exportSheet") === null)

            topicPage.exportTopic()
            const again = findChild(root.Window.window.contentItem, "exportSheet")
            verify(again && again !== sheet)
            const fresh = findChild(again, "exportSheetModel")
            compare(fresh.format, ExportSheetModel.Pdf, "nothing carries over")
            verify(!fresh.made)
            again.closeRequested()
        }
    }
}
