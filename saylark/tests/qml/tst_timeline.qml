import QtQuick
import QtQuick.Controls
import QtTest
import Saylark
import SaylarkApp
import SaylarkTest

// The timeline on a 100,000-message conversation: exact places at the end,
// for far go-tos and day jumps; the anchor across style changes; the last
// row; menus; the selection bar; picking a date in the jump sheet. Also one
// row whose text looks like markup.
Item {
    id: root
    width: 900
    height: 700

    TimelineView {
        id: timeline
        anchors.fill: parent
        conversation: Fixtures.conversation(3, 100000)
    }
    TimelineView {
        id: small
        width: 600; height: 400
        visible: false
        conversation: Fixtures.conversationWithText(4, 40, 20, root.markup)
    }
    readonly property string markup: "<b>x</b> &amp; <img src=\"file:///etc/passwd\"> javascript:alert(1)"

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
            controller.setStyle(0)
            controller.cancelSelecting()
            settle()
        }

        function test_1_opensWithTheLastMessageAtTheBottom() {
            tryVerify(() => list.count > 100000)
            settle()
            const last = controller.rows.rowOf(timeline.conversation.count - 1)
            checkPlaced(last, ListView.End)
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
            controller.setStyle(1)
            wait(100)
            checkPlaced(controller.rows.rowOf(anchored), ListView.Center)
            controller.setStyle(2)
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
