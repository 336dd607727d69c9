import QtQuick
import QtQuick.Controls
import QtTest
import Saylark.Library
import Saylark.Reading
import SaylarkTest

// The timeline on a 100,000-message conversation: exact places at the end,
// for far go-tos (also after the wheel moved the list) and day jumps; the
// anchor across style changes, from the first frame on; the highlight's
// fade; wheel steps; the last row; menus; the selection bar; the jump sheet.
// Also rows whose text looks like markup or is too long to lay out, a file
// card's tooltip, and bubbles, transcript lines and journal cards drawing
// their facts.
Item {
    id: root
    width: 900
    height: 700

    TimelineView {
        id: timeline
        anchors.fill: parent
        conversation: Fixtures.conversation(3, 100000)
    }
    Component {
        id: freshTimeline
        TimelineView {
            anchors.fill: parent
            conversation: Fixtures.conversation(3, 100000)
        }
    }
    TimelineView {
        id: small
        width: 600; height: 400
        visible: false
        conversation: Fixtures.conversationWithText(4, 40, 20, root.markup)
    }
    readonly property string markup: "<b>x</b> &amp; <img src=\"file:///etc/passwd\"> javascript:alert(1)"
    TimelineView {
        id: longView
        width: 600; height: 400
        visible: false
        conversation: Fixtures.conversationWithText(5, 40, 20, root.longText)
    }
    // 15,000 characters, the last a character outside the basic plane.
    readonly property string longText: "word ".repeat(2999) + "wor\u{1F600}"
    TimelineView {
        id: group
        width: 600; height: 900
        visible: false
        conversation: Fixtures.conversation(7, 120)
    }
    TimelineView {
        id: files
        width: 600; height: 500
        visible: false
        conversation: Fixtures.photoConversation(false, false)
    }

    TestCase {
        name: "Timeline"
        when: windowShown

        readonly property var list: timeline.list
        readonly property var controller: timeline.controller

        function rowItem(row) { return list.itemAtIndex(row) }
        // Waits until the list has stopped moving: a glide still running from
        // the last step would carry clicks and checks to other rows.
        function settle() {
            let last = NaN
            let still = 0
            for (let i = 0; i < 100 && still < 3; ++i) {
                wait(30)
                still = list.contentY === last ? still + 1 : 0
                last = list.contentY
            }
        }
        // How far the view is from placing the row as asked (NaN when it is not made).
        function offset(row, mode) {
            const item = rowItem(row)
            if (item === null) return NaN
            let want = item.y
            if (mode === ListView.Center) want = item.y + item.height / 2 - list.height / 2
            else if (mode === ListView.End) want = item.y + item.height - list.height
            return list.contentY - want
        }
        // Waits for the glide and its check to end, then wants the row within half a pixel.
        function checkPlaced(row, mode) {
            tryVerify(() => Math.abs(offset(row, mode)) <= 0.5, 3000, "row " + row + " off by " + offset(row, mode))
        }
        function init() {
            controller.setStyle(PresentationStyle.Bubbles)
            controller.cancelSelecting()
            settle()
        }

        // A timeline of its own, on a conversation no other test has moved.
        function test_opensWithTheLastMessageAtTheBottom() {
            const fresh = createTemporaryObject(freshTimeline, root)
            const freshList = fresh.list
            tryVerify(() => freshList.count > 100000)
            const last = fresh.controller.rows.rowOf(fresh.conversation.count - 1)
            tryVerify(() => {
                const item = freshList.itemAtIndex(last)
                return item !== null && Math.abs(freshList.contentY - (item.y + item.height - freshList.height)) <= 0.5
            }, 3000, "the last row at the bottom")
        }

        // Opened at the end, a change of style keeps the last message in
        // view: the rows the list passed while it placed it are not where
        // the reader is.
        function test_styleSwitchAfterOpeningKeepsTheEnd() {
            const fresh = createTemporaryObject(freshTimeline, root)
            const freshList = fresh.list
            const lastRow = () => fresh.controller.rows.rowOf(fresh.conversation.count - 1)
            const inView = () => {
                const item = freshList.itemAtIndex(lastRow())
                return item !== null && item.y >= freshList.contentY - 0.5
                    && item.y + item.height <= freshList.contentY + freshList.height + 0.5
            }
            tryVerify(inView, 3000, "opened at the end")
            wait(300)
            for (const style of [PresentationStyle.Transcript, PresentationStyle.Bubbles]) {
                fresh.controller.setStyle(style)
                wait(300)
                tryVerify(inView, 3000, "style " + style + ": the last message in view")
            }
        }

        function test_farGoToIsCentredAndHighlighted() {
            const target = 40000
            controller.goToMessage(target)
            const row = controller.rows.rowOf(target)
            wait(500)
            checkPlaced(row, ListView.Center)
            verify(rowItem(row).highlighted)
            wait(2100)
            verify(!rowItem(row).highlighted, "the highlight goes after 2.4 s")
        }

        function test_dayJumpPutsTheHeaderAtTheTop() {
            controller.jumpToDay(500)
            checkPlaced(controller.rows.rowOfDay(500), ListView.Beginning)
        }

        function test_styleSwitchKeepsTheAnchor() {
            controller.goToMessage(70000)
            wait(500)
            const row = list.indexAt(list.width / 2, list.contentY + list.height - 1)
            const anchored = controller.rows.rowId(row)
            controller.rowCameIntoView(row)
            controller.setStyle(PresentationStyle.Transcript)
            wait(100)
            checkPlaced(controller.rows.rowOf(anchored), ListView.Center)
            controller.setStyle(PresentationStyle.Journal)
            wait(100)
            checkPlaced(controller.rows.rowOf(anchored), ListView.Beginning)
        }

        function test_lastRowGrowsInSelectionMode() {
            compare(list.footerItem.height, 24)
            controller.toggleSelecting()
            compare(list.footerItem.height, 90)
            verify(findChild(timeline, "selectionBar").visible)
            controller.toggleSelecting()
            verify(!findChild(timeline, "selectionBar").visible)
        }

        function messageRowAtCentre() {
            let r = list.indexAt(list.width / 2, list.contentY + list.height / 2)
            while (controller.rows.rowId(r) < 0) ++r
            return r
        }

        function test_selectionBarCopiesAndLeaves() {
            controller.toggleSelecting()
            settle()
            const copy = findChild(timeline, "copySelection")
            verify(!copy.enabled, "nothing selected, nothing to copy")
            const item = rowItem(messageRowAtCentre())
            mouseClick(item, item.width / 2, item.height / 2)
            compare(controller.selectedCount, 1)
            verify(copy.enabled)
            mouseClick(copy)
            verify(!controller.selecting)
            compare(controller.note, "1 message copied")
        }

        // Clicks on the bar, on its disabled button, between its buttons and
        // at its rounded end, never reach the message rows under it.
        function test_selectionBarTakesEveryClickOverIt() {
            controller.toggleSelecting()
            settle()
            const bar = findChild(timeline, "selectionBar")
            const copy = findChild(timeline, "copySelection")
            const cancel = findChild(timeline, "cancelSelection")
            compare(bar.color.a, 1, "the bar is opaque")
            verify(!copy.enabled)
            const between = bar.mapFromItem(cancel, cancel.width + 3, cancel.height / 2)
            const onCopy = bar.mapFromItem(copy, copy.width / 2, copy.height / 2)
            const points = [onCopy, between, Qt.point(bar.width - 6, bar.height / 2), Qt.point(bar.width / 2, 2)]
            for (const p of points) {
                const under = timeline.mapFromItem(bar, p.x, p.y)
                const listPoint = list.mapFromItem(timeline, under.x, under.y)
                verify(list.indexAt(listPoint.x, list.contentY + listPoint.y) >= 0, "a row lies under the bar")
                mouseClick(bar, p.x, p.y)
                mouseDoubleClickSequence(bar, p.x, p.y)
                mouseClick(bar, p.x, p.y, Qt.RightButton)
                compare(controller.selectedCount, 0, "a click at " + p.x + "," + p.y + " selected a message")
                verify(controller.selecting)
            }
            const menu = findChild(timeline, "messageMenu")
            verify(!menu.visible, "no message menu opens through the bar")
        }

        function test_messageMenuOpensOnRightClick() {
            const item = rowItem(messageRowAtCentre())
            mouseClick(item, item.width / 2, item.height / 2, Qt.RightButton)
            const menu = findChild(timeline, "messageMenu")
            tryVerify(() => menu.opened)
            verify(menu.count >= 3)
            compare(menu.itemAt(0).text, "Copy words")
            menu.close()
        }

        function test_datePickAndGo() {
            mouseClick(findChild(timeline, "jumpButton"))
            const sheet = findChild(timeline, "jumpSheet")
            verify(sheet !== null)
            tryVerify(() => sheet.opened)
            const field = findChild(sheet.contentItem, "dateField")
            verify(field !== null)
            // The last day is preset; pick the first of its month through the field's data.
            field.sheetData.setExact(field.sheetData.first.getFullYear(), field.sheetData.first.getMonth() + 1, 1)
            mouseClick(findChild(sheet.contentItem, "goButton"))
            tryVerify(() => !sheet.opened)
            checkPlaced(controller.rows.rowOfDay(0), ListView.Beginning)
        }

        // Wheel notches over the list's middle (negative: toward the end).
        function wheel(notches) {
            for (let i = 0; i < Math.abs(notches); ++i)
                mouseWheel(list, list.width / 2, list.height / 2, 0, notches < 0 ? -120 : 120)
        }

        function test_goToAfterTheWheelIsCentredAndStays() {
            controller.goToMessage(30000)
            settle()
            wheel(-60)  // the list still moving, as after a quick turn of the wheel
            const target = 60000
            controller.goToMessage(target)
            const row = controller.rows.rowOf(target)
            checkPlaced(row, ListView.Center)
            wait(1200)
            compare(Math.abs(offset(row, ListView.Center)) <= 0.5, true, "off by " + offset(row, ListView.Center))
        }

        function test_wheelMovesBySteps() {
            controller.goToMessage(50000)
            settle()
            const steps = findChild(timeline, "wheelSteps")
            const before = list.contentY
            wheel(-5)
            const after = list.contentY
            fuzzyCompare(after - before, 5 * steps.notch, 0.5)
            wait(200)
            compare(list.contentY, after, "the list stops when the wheel stops")
            verify(!list.flicking)
        }

        function test_highlightFadesOut() {
            const target = 20000
            controller.goToMessage(target)
            const row = controller.rows.rowOf(target)
            checkPlaced(row, ListView.Center)
            const glow = findChild(rowItem(row), "highlightGlow")
            compare(glow.opacity, 1)
            tryVerify(() => controller.highlighted === -1, 3000)
            wait(150)
            verify(glow.opacity > 0.05 && glow.opacity < 0.95, "fading: " + glow.opacity)
            tryVerify(() => glow.opacity === 0, 1000)
        }

        // After a switch between bubbles and transcript, the anchor's row is
        // centred when the next frame is laid out, and stays there.
        function test_styleSwitchPlacesTheAnchorFromTheFirstFrame() {
            controller.goToMessage(80000)
            settle()
            for (const style of [PresentationStyle.Transcript, PresentationStyle.Bubbles, PresentationStyle.Transcript]) {
                let placed = NaN
                let placedRow = -1
                const record = (r, mode) => {
                    // The restore has placed the row; the next frame lays the
                    // list out and shows it.
                    list.forceLayout()
                    placed = offset(r, mode)
                    placedRow = r
                }
                controller.scrollRequested.connect(record)
                controller.setStyle(style)
                tryVerify(() => !isNaN(placed))
                controller.scrollRequested.disconnect(record)
                compare(Math.abs(placed) <= 0.5, true, "style " + style + ": off by " + placed + " in the first frame")
                wait(300)
                const later = offset(placedRow, ListView.Center)
                compare(Math.abs(later) <= 0.5, true, "style " + style + ": moved by " + later + " after the first frame")
            }
        }

        function test_moreMenuShowsWholeTitles() {
            mouseClick(findChild(timeline, "moreButton"))
            const menu = findChild(timeline, "moreMenu")
            tryVerify(() => menu.opened)
            for (let i = 0; i < menu.count; ++i) {
                const item = menu.itemAt(i)
                verify(item.implicitWidth <= item.width, item.text + " is cut: " + item.implicitWidth + " > " + item.width)
            }
            menu.close()
            tryVerify(() => !menu.visible)
        }

        function test_jumpSheetReopensAtTheTopWithSymbols() {
            mouseClick(findChild(timeline, "jumpButton"))
            const sheet = findChild(timeline, "jumpSheet")
            tryVerify(() => sheet.opened)
            compare(findChild(sheet.contentItem, "firstMessage").symbol, "arrow.up.to.line")
            compare(findChild(sheet.contentItem, "latestDay").symbol, "arrow.down.to.line")
            const flick = sheet.contentItem.contentItem
            flick.contentY = 400
            sheet.close()
            tryVerify(() => !sheet.visible)
            mouseClick(findChild(timeline, "jumpButton"))
            tryVerify(() => sheet.opened)
            compare(flick.contentY, 0)
            sheet.close()
            tryVerify(() => !sheet.visible)
        }

        function test_longMessageRowLaysOutItsBeginning() {
            longView.visible = true
            longView.controller.goToMessage(20)
            const row = longView.controller.rows.rowOf(20)
            for (const style of [PresentationStyle.Bubbles, PresentationStyle.Transcript]) {
                longView.controller.setStyle(style)
                tryVerify(() => longView.list.itemAtIndex(row) !== null
                          && findChild(longView.list.itemAtIndex(row), "messageText") !== null, 5000)
                const item = longView.list.itemAtIndex(row)
                const text = findChild(item, "messageText")
                compare(text.text.length, 4001, "style " + style)
                compare(text.text, root.longText.substring(0, 4000) + "\u2026")
                verify(findChild(item, "showWholeMessage") !== null)
            }
            wait(600)  // the style's restore and its check are over
            longView.list.positionViewAtIndex(row, ListView.End)  // the link under the words in view
            const link = findChild(longView.list.itemAtIndex(row), "showWholeMessage")
            mouseClick(link)
            const sheet = findChild(longView, "wholeMessageSheet")
            tryVerify(() => sheet.opened)
            compare(sheet.text.text(), root.longText, "the sheet holds the whole text")
            verify(sheet.text.count > 1)
            sheet.close()
            tryVerify(() => !sheet.visible)
            longView.controller.setStyle(PresentationStyle.Bubbles)
            longView.visible = false
        }

        function test_fileCardTooltipHasItsText() {
            files.visible = true
            files.controller.goToMessage(2)  // "cloud.heic": in iCloud, no preview
            const row = files.controller.rows.rowOf(2)
            tryVerify(() => files.list.itemAtIndex(row) !== null)
            wait(500)
            const card = findChild(files.list.itemAtIndex(row), "fileCard")
            verify(card !== null)
            const tip = ToolTip.toolTip
            mouseMove(card, card.width / 2, card.height / 2)
            tryVerify(() => tip.visible, 3000)
            verify(tip.text !== "", "the tooltip shows its text")
            compare(tip.text, RowData.attachmentTooltip(files.conversation, 2, 0))
            mouseMove(root, 1, 1)
            tryVerify(() => !tip.visible)
            files.visible = false
        }

        // The message rows of the group's list that are made, with their facts.
        function madeMessageRows(view) {
            const found = []
            for (let r = 0; r < view.list.count; ++r) {
                const item = view.list.itemAtIndex(r)
                if (item !== null && view.controller.rows.rowId(r) >= 0) found.push(item)
            }
            return found
        }

        // Each bubble draws what its facts say: the corners of its place in
        // the group, the avatar at the end of others' groups, the name at the
        // start of them, the time label after a silence. Some of each are in
        // view, so no default facts pass for drawn ones.
        function test_bubblesDrawTheirFacts() {
            group.visible = true
            group.controller.setStyle(PresentationStyle.Bubbles)
            tryVerify(() => madeMessageRows(group).length > 10)
            const seen = { avatar: 0, name: 0, time: 0, tight: 0, mine: 0 }
            for (const item of madeMessageRows(group)) {
                const facts = item.facts
                compare(item.facts.message.accessible !== "", true)
                if (facts.message.system) continue
                compare(findChild(item, "avatar").visible, facts.showAvatar)
                compare(findChild(item, "senderName").visible, facts.showName)
                compare(findChild(item, "timeLabel").visible, facts.timeLabel)
                const shape = findChild(item, "bubbleShape")
                if (facts.message.hasText) {
                    compare([shape.topLeftRadius, shape.topRightRadius, shape.bottomRightRadius, shape.bottomLeftRadius],
                            [facts.corners.topLeft, facts.corners.topRight, facts.corners.bottomRight, facts.corners.bottomLeft])
                    if (Math.min(shape.topLeftRadius, shape.topRightRadius, shape.bottomRightRadius, shape.bottomLeftRadius) === 6) ++seen.tight
                }
                if (facts.showAvatar) ++seen.avatar
                if (facts.showName) ++seen.name
                if (facts.timeLabel) ++seen.time
                if (facts.message.fromMe) ++seen.mine
            }
            for (const kind in seen) verify(seen[kind] > 0, "no row in view shows " + kind)
            group.visible = false
        }

        // A transcript line shows its sender and time at the head of a group;
        // a journal card its day's date and count.
        function test_transcriptAndJournalDrawTheirFacts() {
            group.visible = true
            group.controller.setStyle(PresentationStyle.Transcript)
            tryVerify(() => madeMessageRows(group).length > 10 && madeMessageRows(group)[0].facts.service !== undefined)
            let heads = 0
            for (const item of madeMessageRows(group)) {
                compare(findChild(item, "messageText").visible, item.facts.message.hasText)
                if (item.facts.message.startsGroup) ++heads
            }
            verify(heads > 0)
            group.controller.setStyle(PresentationStyle.Journal)
            tryVerify(() => group.list.itemAtIndex(0) !== null && group.list.itemAtIndex(0).objectName === "journalCard")
            const card = group.list.itemAtIndex(0)
            compare(findChild(card, "cardDate").text, RowData.dayTitle(group.conversation, 0))
            compare(findChild(card, "cardCount").text, card.facts.count)
            verify(/^\d+ messages?$/.test(card.facts.count), card.facts.count)
            group.controller.setStyle(PresentationStyle.Bubbles)
            group.visible = false
        }

        function test_markupIsShownAsTyped() {
            small.visible = true
            small.controller.goToMessage(20)
            const row = small.controller.rows.rowOf(20)
            tryVerify(() => small.list.itemAtIndex(row) !== null
                      && findChild(small.list.itemAtIndex(row), "messageText") !== null, 5000)
            const text = findChild(small.list.itemAtIndex(row), "messageText")
            compare(text.textFormat, TextEdit.PlainText)
            compare(text.text, root.markup)
            compare(text.linkAt(text.width / 2, text.height / 2), "", "no live links")
            small.visible = false
        }
    }
}
