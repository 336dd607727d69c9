import QtQuick
import QtTest
import Saylark.Design
import Saylark.Library
import Saylark.Shell
import SaylarkTest

// The sidebar list over a library of three items (an own conversation, a
// group and the sample): rows, texts, badges, highlight and deletion.
Item {
    id: root
    width: 340
    height: 700

    LibraryList {
        id: list
        width: 300
        height: 700
        selectedId: Router.selected
        onOpened: id => Router.openId(id)
    }

    TestCase {
        name: "Sidebar"
        when: windowShown

        function rows() {
            const out = []
            const made = list.contentItem.children
            for (let i = 0; i < made.length; ++i) {
                const c = made[i]
                if (c.itemId !== undefined) out.push(c)
            }
            out.sort((a, b) => a.y - b.y)
            return out
        }

        function init() {
            Fixtures.resetLibrary()
            tryCompare(Library, "count", 3)
            // The rows of the reloaded list, laid out, with the old ones gone.
            tryVerify(() => {
                const r = rows()
                return r.length === 3 && r[0].y < r[1].y && r[1].y < r[2].y
            })
            waitForRendering(list)
        }

        function test_rowsInOrderWithTheirTexts() {
            const r = rows()
            compare(r.length, 3)
            compare(r[0].title, "Climbing crew")
            compare(r[0].meta, "1 message")
            compare(r[1].title, "Jordan Avery")
            compare(r[1].meta, "1,234 messages \u00B7 2020\u20132024")
            compare(r[2].title, "Sample")
            compare(r[2].meta, "0 messages \u00B7 2021")
            verify(findChild(r[0], "groupLabel").visible)
            verify(!findChild(r[0], "sampleBadge").visible)
            verify(findChild(r[2], "sampleBadge").visible)
            verify(!findChild(r[2], "groupLabel").visible)
            verify(!findChild(r[1], "sampleBadge").visible && !findChild(r[1], "groupLabel").visible)
        }

        function test_clickingARowHighlightsOnlyIt() {
            const r = rows()
            for (const row of r) verify(!row.selected)
            mouseClick(r[1])
            compare(Router.selected, r[1].itemId)
            tryCompare(r[1], "selected", true)
            verify(!r[0].selected && !r[2].selected)
            compare(r[1].color, AppPalette.accentSoft)
            compare(r[0].color, AppPalette.surface)
        }

        function test_theKeyboardOpensARowAndNamesItsBadges() {
            const r = rows()
            r[0].forceActiveFocus()
            keyClick(Qt.Key_Return)
            compare(Router.selected, r[0].itemId)
            r[2].forceActiveFocus()
            keyClick(Qt.Key_Space)
            compare(Router.selected, r[2].itemId)
            compare(r[0].Accessible.name, "Climbing crew, 1 message, Group")
            compare(r[2].Accessible.name, "Sample, 0 messages \u00B7 2021, SAMPLE")
        }

        function test_deleteAsksAndCancelKeepsTheItem() {
            const r = rows()
            mouseClick(r[0], 10, 10, Qt.RightButton)
            const menu = findChild(list, "rowMenu")
            tryCompare(menu, "opened", true)
            menu.itemAt(0).triggered()
            const confirm = findChild(list, "deleteConfirmation")
            tryCompare(confirm, "opened", true)
            compare(confirm.title, "Delete this conversation from saylark?")
            compare(list.confirmDeleteId, r[0].itemId)
            // the Cancel button closes the dialog through its reject role
            findChild(confirm, "cancelDelete").clicked()
            tryCompare(confirm, "opened", false)
            compare(list.confirmDeleteId, "")
            compare(Library.count, 3)
        }

        function test_deleteConfirmedRemovesTheRow() {
            const r = rows()
            const doomed = r[2].itemId
            mouseClick(r[2], 10, 10, Qt.RightButton)
            const menu = findChild(list, "rowMenu")
            tryCompare(menu, "opened", true)
            menu.itemAt(0).triggered()
            const confirm = findChild(list, "deleteConfirmation")
            tryCompare(confirm, "opened", true)
            findChild(confirm, "confirmDelete").clicked()
            tryCompare(Library, "count", 2)
            for (const row of rows()) verify(row.itemId !== doomed)
        }
    }
}
