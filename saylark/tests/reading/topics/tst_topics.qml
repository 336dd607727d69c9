import QtQuick
import QtTest
import Saylark.Library
import Saylark.Conversation
import Saylark.Reading
import Saylark.Shell
import SaylarkTest

// The Topics tab, a topic's page, a session's page and the export sheet over
// a made-up conversation, inside the conversation screen.
Item {
    id: root
    width: 1000
    height: 760

    Component { id: screenComponent; ConversationScreen { anchors.fill: parent } }
    Component { id: pageModel; SessionPageModel {} }
    Component { id: toolbarComponent; DetailToolbar { width: root.width } }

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

        // The topics and a topic's sessions move by whole wheel notches and
        // stop with the wheel, as the timeline does.
        function test_wheelMovesTheListsBySteps() {
            tryVerify(() => cards().length > 0)
            for (const name of ["topicList", "sessionList"]) {
                if (name === "sessionList") mouseClick(findFirstCard())
                const list = findChild(page(), name)
                tryVerify(() => list.count > 0)
                tryCompare(screen.stack, "busy", false)
                const steps = findChild(list.parent, "wheelSteps")
                verify(steps, name)
                compare(steps.flickable, list, name)
                // Shorter than its content, so that it scrolls.
                list.anchors.fill = undefined
                list.height = list.contentHeight / 2
                list.contentY = list.originY
                const before = list.contentY
                mouseWheel(list, list.width / 2, list.height / 2, 0, -120)
                fuzzyCompare(list.contentY - before, Math.min(steps.notch, list.contentHeight - list.height), 0.5, name)
                const after = list.contentY
                wait(200)
                compare(list.contentY, after, name + " stops when the wheel stops")
            }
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
                { tag: "bubbles", style: PresentationStyle.Bubbles, kind: "bubble" },
                { tag: "transcript", style: PresentationStyle.Transcript, kind: "transcript" },
                { tag: "journal", style: PresentationStyle.Journal, kind: "bubble" },
                { tag: "none stored", style: null, kind: "bubble" },
            ]
        }
        function test_rowKindFollowsTheStyle(row) {
            if (row.style === null) Fixtures.clearStyle(screen.conversation)
            else screen.conversation.pickStyle(row.style, Library)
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

        // The "More" menu sits in the toolbar, not in the scrolled list, and
        // the year of the sessions at the top stays in view.
        function test_topicMenuStaysInTheToolbarAndYearsStayInView() {
            mouseClick(findFirstCard())
            compare(page().objectName, "topicPage")
            const toolbar = createTemporaryObject(toolbarComponent, root, { shown: screen })
            const more = findChild(toolbar, "moreButton")
            verify(more, "the toolbar holds the page's More button")
            compare(findChild(page(), "moreButton"), null, "and the page's list does not")
            verify(more.x + more.width <= findChild(toolbar, "displayControls").x, "beside the display controls")

            const list = findChild(page(), "sessionList")
            tryVerify(() => list.count > 0)
            list.anchors.fill = undefined
            list.height = 200  // room for a few rows only, so the list scrolls
            const before = more.mapToItem(root, 0, 0)
            list.contentY = list.originY + list.headerItem.height + 120
            waitForRendering(list)
            compare(more.mapToItem(root, 0, 0), before)
            const headers = []
            const kids = list.contentItem.children
            for (let i = 0; i < kids.length; ++i)
                if (kids[i].objectName === "yearHeader" && kids[i].visible) headers.push(kids[i])
            verify(headers.some(h => Math.abs(h.mapToItem(list, 0, 0).y) < 1),
                   "a year header sits at the top of the scrolled list")

            mouseClick(more)
            const menu = findChild(toolbar, "moreMenu")
            tryVerify(() => menu.opened)
            compare(menu.itemAt(0).objectName, "copyTopic")
            compare(menu.itemAt(1).objectName, "exportTopic")
            verify(menu.width >= menu.itemAt(0).implicitWidth, "the menu fits its longest entry")
            menu.itemAt(1).triggered()
            const sheet = findChild(root.Window.window.contentItem, "exportSheet")
            verify(sheet, "the menu's export opens the sheet")
            sheet.closeRequested()
            tryVerify(() => findChild(root.Window.window.contentItem, "exportSheet") === null)
        }

        // The sheet and its parts keep their places when the line picker and
        // the Save row come and go.
        function test_exportSheetKeepsItsSize() {
            mouseClick(findFirstCard())
            page().exportTopic()
            const sheet = findChild(root.Window.window.contentItem, "exportSheet")
            const frame = findChild(root.Window.window.contentItem, "sheet")
            const model = findChild(sheet, "exportSheetModel")
            waitForRendering(sheet)
            const height = frame.height
            mouseClick(findChild(sheet, "format_2"))
            verify(findChild(sheet, "linePicker").visible)
            waitForRendering(sheet)
            compare(frame.height, height, "the line picker does not grow the sheet")
            const area = findChild(sheet, "actionArea")
            const areaHeight = area.height
            model.startExport()
            tryCompare(model, "working", false, 5000)
            verify(model.made, model.error)
            waitForRendering(sheet)
            compare(area.height, areaHeight, "the Save row takes the make button's place")
            compare(frame.height, height)
            mouseClick(findChild(findChild(sheet, "lineChoice"), "segment_2"))
            compare(model.lines, 2)
            verify(!model.made, "a line change brings the make button back")
            verify(findChild(sheet, "makeButton").visible)
            sheet.closeRequested()
            tryVerify(() => findChild(root.Window.window.contentItem, "exportSheet") === null)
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
