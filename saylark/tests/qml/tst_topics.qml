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
    Component { id: rowComponent; SessionMessageRow { width: 400 } }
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

        function test_aCardPushesItsRouteAndASessionRowItsSession() {
            mouseClick(findFirstCard())
            compare(page().objectName, "topicPage")
            compare(page().route.topicId, 0)
            verify(!page().route.general)
            const list = findChild(page(), "sessionList")
            tryVerify(() => list.count > 0)
            const row = findChild(list, "sessionRow")
            verify(row)
            mouseClick(row)
            compare(page().objectName, "sessionPage")
            verify(!page().route.hasFocus)
        }
        function findFirstCard() { return cards()[0] }

        function test_rowKindFollowsTheStyle() {
            const bubble = createTemporaryObject(rowComponent, root, { transcript: false, senderName: "<b>x</b>", previewText: "hi" })
            compare(bubble.item.objectName, "bubbleRow")
            const transcript = createTemporaryObject(rowComponent, root, { transcript: true })
            compare(transcript.item.objectName, "transcriptRow")
            screen.openTab("search")  // the search pushes session pages
            screen.show(NavigationValues.sessionRoute(0))
            compare(page().objectName, "sessionPage")
            compare(page().transcript, screen.conversation.style === "transcript")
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
                    if (child.highlighted && child.index === focus) {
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
