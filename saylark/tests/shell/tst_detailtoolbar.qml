import QtQuick
import QtTest
import Saylark.Design
import Saylark.Shell
import SaylarkTest

// The detail toolbar with a conversation's screen in it: the section picker
// gives up room to the title at the narrowest detail column, keeps its full
// width and the centre where there is room, and never covers the display
// controls, however long the title.
Item {
    id: root
    width: 1200
    height: 600

    Component { id: screenComponent; ConversationScreen { width: 680; height: 500; y: 56 } }
    Component { id: toolbarComponent; DetailToolbar {} }
    Component { id: titledPage; Item { property string title } }

    TestCase {
        name: "DetailToolbar"
        when: windowShown

        function make(width) {
            const screen = createTemporaryObject(screenComponent, root, { conversation: Fixtures.conversation(2, 40) })
            const toolbar = createTemporaryObject(toolbarComponent, root, { width: width, shown: screen })
            tryVerify(() => findChild(toolbar, "sectionPicker") && findChild(toolbar, "screenTitle"))
            return { screen: screen, toolbar: toolbar, picker: findChild(toolbar, "sectionPicker"),
                     title: findChild(toolbar, "screenTitle"), controls: findChild(toolbar, "displayControls") }
        }
        function placed(item, within) { return item.mapToItem(within, 0, 0) }
        function checkApart(t, label) {
            const picker = placed(t.picker, t.toolbar), title = placed(t.title, t.toolbar)
            verify(title.x + t.title.width <= picker.x, label + ": the title ends before the picker")
            verify(picker.x + t.picker.width <= t.controls.x - Metrics.md, label + ": the picker ends before the controls")
            verify(t.picker.width >= t.picker.compactWidth, label + ": every segment holds its label")
        }

        // Titles of every length, each on a page with its back button, at the
        // detail column of a 980-wide window: the picker yields to a title
        // down to its compact width, and only then is the title cut.
        function test_thePickerYieldsToTheTitleAtTheNarrowestColumn() {
            const t = make(679)
            verify(!t.title.truncated, "the conversation's own title " + t.title.text)
            checkApart(t, "root page")
            const cases = [
                { title: "Jo", cut: false, full: true },
                { title: "Tessa Marlow", cut: false, full: false },
                { title: "Alexandra Montgomery-Whitfield", cut: true, full: false },
                { title: "Weekend crew with everyone from the old flat and their friends", cut: true, full: false },
            ]
            for (const c of cases) {
                t.screen.stack.push(titledPage, { title: c.title })
                tryVerify(() => t.title.text === c.title)
                verify(t.title.visible, c.title)
                compare(t.title.truncated, c.cut, c.title)
                checkApart(t, c.title)
                if (c.full) compare(t.picker.width, 420, c.title)
                else if (c.cut) compare(t.picker.width, t.picker.compactWidth, c.title)
                else fuzzyCompare(placed(t.picker, t.toolbar).x, Metrics.lg + 36 + t.title.implicitWidth + Metrics.md, 1)
                t.screen.back()
            }
            verify(t.picker.compactWidth < 420)
        }

        function test_thePickerKeepsItsWidthAndTheCentreWhereThereIsRoom() {
            const t = make(1100)
            compare(t.picker.width, 420)
            fuzzyCompare(placed(t.picker, t.toolbar).x, (1100 - 420) / 2, 1)
            verify(!t.title.truncated)
            checkApart(t, "wide")
        }
    }
}
