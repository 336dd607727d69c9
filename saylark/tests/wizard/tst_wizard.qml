import QtQuick
import QtTest
import Saylark.Wizard
import Saylark.Shell

// The wizard's steps, each over a stand-in flow that records what it is
// asked, and the frame over the router's real flow.
Item {
    id: root
    width: 980
    height: 900

    QtObject {
        id: fake
        property int step: 0
        property string sourceLabel: "Messages on this computer"
        property string databasePath: "/home/u/Library/Messages/<chat>.db"
        property string error: ""
        property bool loading: false
        property bool polling: false
        property bool hasSample: true
        property string pickSubtitle: "From the made-up test database \u00B7 2 conversations"
        property bool showContactsNote: true
        property string query: ""
        property bool noResults: false
        property var peopleRows: people
        property var groupRows: groups
        property int chosenCount: 0
        property int chosenFound: 0
        property string chosenText: "Ann <Lee> & co"
        property string chosenTotalText: "\u00B7 about 1 message"
        property bool includePreviews: true
        property string phase: "Decoding text (2 of 3)"
        property double fraction: 0.5
        property bool hasSaved: false
        property string savedSummary: ""
        property string cloudNote: ""
        property var calls: []
        function note(name) { calls = calls.concat([name]) }
        function openSource() { note("openSource") }
        function openSample() { note("openSample") }
        property var backups: []
        function backupRows() { note("backupRows"); return backups }
        function chooseBackupAt(index) { note("chooseBackupAt:" + index) }
        function backToWelcome() { note("backToWelcome") }
        function accessStepAppeared() { note("accessStepAppeared") }
        function recheckAccess() { note("recheckAccess") }
        function showTheFile() { note("showTheFile") }
        function showContactsFolder() { note("showContactsFolder") }
        function submitSearch() { note("submitSearch") }
        function startSave(together) { note("startSave:" + together) }
        function toggleChosen(id) { note("toggle:" + id) }
        function saveAnother() { note("saveAnother") }
        function openSaved() { note("openSaved") }
    }
    ListModel {
        id: people
        ListElement { entryId: "p:1"; name: "Ann <b>Lee</b>"; subtitle: "+1 (555) 123-4567"; countText: "1,234"; lastText: "Jan 2, 2024"; selected: true; isGroup: false; photo: ""; accessibleName: "Ann, 1234 messages, chosen" }
    }
    ListModel { id: groups }
    ListModel { id: many }
    ListModel { id: manyGroups }

    Component { id: welcomeStep; WelcomeStep { width: 700; flow: fake } }
    Component { id: accessStep; AccessStep { width: 700; flow: fake } }
    Component { id: pickStep; PickStep { width: 700; height: 900; flow: fake } }
    Component { id: workingStep; WorkingStep { width: 700; flow: fake } }
    Component { id: doneStep; DoneStep { width: 700; flow: fake } }
    Component { id: frame; ExtractFlowView { anchors.fill: parent; flow: Router.flow } }

    TestCase {
        name: "Wizard"
        when: windowShown

        function init() {
            fake.calls = []
            fake.peopleRows = people
            fake.groupRows = groups
            fake.loading = false
            fake.query = ""
            fake.chosenCount = 0
            fake.chosenFound = 0
            fake.hasSaved = false
            fake.savedSummary = ""
            fake.cloudNote = ""
        }

        function test_welcome() {
            const step = createTemporaryObject(welcomeStep, root)
            verify(findChild(step, "sampleLink").visible)
            mouseClick(findChild(step, "getStarted"))
            keyClick(Qt.Key_Return)
            compare(fake.calls, ["openSource", "openSource"])
            // While loading, "Get started" spins and the other ways are off.
            fake.loading = true
            verify(findChild(step, "loadingSpinner").running)
            verify(!findChild(step, "getStarted").enabled)
            verify(!findChild(step, "otherSources").enabled)
            mouseClick(findChild(step, "getStarted"))
            keyClick(Qt.Key_Return)
            compare(fake.calls.length, 2)
            fake.hasSample = false
            verify(!findChild(step, "sampleLink").visible)
            fake.hasSample = true
        }

        function test_access() {
            const step = createTemporaryObject(accessStep, root)
            compare(fake.calls, ["accessStepAppeared"])
            // The path is shown as written; the steps' marked words are bold.
            compare(findChild(step, "databasePath").text, "/home/u/Library/Messages/<chat>.db")
            compare(findChild(step, "databasePath").textFormat, Text.PlainText)
            const first = findChild(step, "stepText")
            verify(first.text.indexOf("<b>Show the file</b>") >= 0, first.text)
            mouseClick(findChild(step, "showTheFile"))
            mouseClick(findChild(step, "checkAgain"))
            compare(fake.calls, ["accessStepAppeared", "showTheFile", "recheckAccess"])
            // The ways out: back to the start, and the welcome step's other sources.
            mouseClick(findChild(step, "accessBack"))
            compare(fake.calls[fake.calls.length - 1], "backToWelcome")
            verify(!findChild(step, "backupMenu"), "the menu is made when first asked for")
            mouseClick(findChild(step, "otherSources"))
            const menu = findChild(step, "backupMenu")
            tryVerify(() => menu.opened)
            compare(fake.calls[fake.calls.length - 1], "backupRows")
            verify(findChild(menu.contentItem, "chooseFile"))
            menu.close()
        }

        function test_sourceMenuShowsEveryRowWhole() {
            fake.backups = [
                { text: "Sam\u2019s iPhone, Oct 2, 2026 (encrypted, not supported yet)", enabled: false },
                { text: "Kim\u2019s iPhone, Sep 30, 2026", enabled: true },
            ]
            const step = createTemporaryObject(welcomeStep, root)
            verify(!findChild(step, "backupMenu"), "the menu is made when first asked for")
            mouseClick(findChild(step, "otherSources"))
            const menu = findChild(step, "backupMenu")
            tryVerify(() => menu.opened)
            const encrypted = menu.itemAt(0)
            compare(encrypted.text, fake.backups[0].text)
            verify(!encrypted.enabled)
            // As wide as the widest row: nothing is cut.
            for (let i = 0; i < menu.count; ++i) {
                const item = menu.itemAt(i)
                if (item.visible) verify(item.width >= item.implicitWidth, item.text + ": " + item.width + " < " + item.implicitWidth)
            }
            verify(!findChild(menu.contentItem, "noBackups").visible)
            menu.itemAt(1).triggered()
            compare(fake.calls[fake.calls.length - 1], "chooseBackupAt:1")
            menu.close()
            fake.backups = []
        }

        function test_pick() {
            const step = createTemporaryObject(pickStep, root)
            const field = findChild(step, "searchField")
            tryVerify(() => field.activeFocus)
            keyClick(Qt.Key_A)
            compare(fake.query, "a")
            // Return in the field picks the best match and never saves, even with one chosen.
            fake.chosenCount = 1
            fake.chosenFound = 1
            keyClick(Qt.Key_Return)
            compare(fake.calls, ["submitSearch"])
            verify(findChild(step, "contactsNote").visible)
            mouseClick(findChild(step, "openContactsFolder"))
            compare(fake.calls[1], "showContactsFolder")

            fake.query = "Zoë"
            fake.noResults = true
            compare(findChild(step, "notFoundTitle").text, "No conversation found for \u201CZoë\u201D")
            fake.noResults = false

            // The single choice: one button; with several, two and the note.
            const panel = findChild(step, "selectionPanel")
            verify(panel.visible)
            verify(findChild(panel, "saveOne").visible)
            verify(findChild(panel, "chosenSummary").text.indexOf("Ann &lt;Lee> &amp; co") >= 0)
            mouseClick(findChild(panel, "saveOne"))
            compare(fake.calls[2], "startSave:true")
            fake.chosenCount = 2
            fake.chosenFound = 2
            verify(!findChild(panel, "saveOne").visible)
            mouseClick(findChild(panel, "saveSeparately"))
            compare(fake.calls[3], "startSave:false")
            fake.chosenCount = 0
            verify(!panel.visible)

            // Down enters the rows, Space toggles the current one, Up at the top returns to the field.
            fake.calls = []
            field.forceActiveFocus()
            keyClick(Qt.Key_Down)
            compare(step.currentIndex, 0)
            verify(step.currentItem.current)
            keyClick(Qt.Key_Space)
            compare(fake.calls, ["toggle:p:1"])
            keyClick(Qt.Key_Up)
            verify(field.activeFocus)
            verify(!step.currentItem.current)
        }

        // Rows are made where they show: 400 entries make a screenful of rows, not 400.
        function test_pickRowsAreMadeLazily() {
            many.clear()
            manyGroups.clear()
            for (let i = 0; i < 400; ++i)
                (i < 300 ? many : manyGroups).append({ entryId: "p:" + i, name: "Person " + i, subtitle: "", countText: "1", lastText: "",
                                                       selected: i % 2 === 0, isGroup: i >= 300, photo: "", accessibleName: "Person " + i })
            fake.peopleRows = many
            fake.groupRows = manyGroups
            const step = createTemporaryObject(pickStep, root)
            compare(step.count, 400)
            const made = () => Array.from(step.contentItem.children).filter(c => c.objectName === "pickEntry" && c.visible).length
            verify(made() > 3)
            verify(made() < 60, "rows made: " + made())
            // Each section's first row carries its caption, chosen or not.
            compare(findChild(step.itemAtIndex(0), "sectionCaption").caption, "People")
            verify(!step.itemAtIndex(1).opensSection)
            step.positionViewAtIndex(300, ListView.Beginning)
            verify(step.itemAtIndex(300).opensSection)
            compare(findChild(step.itemAtIndex(300), "sectionCaption").caption, "Group chats")
            verify(!step.itemAtIndex(301).opensSection)
            step.positionViewAtEnd()
            verify(made() < 60, "rows made after scrolling: " + made())
        }

        function test_working() {
            const step = createTemporaryObject(workingStep, root)
            compare(findChild(step, "phaseText").text, "Decoding text (2 of 3)")
            const bar = findChild(step, "progressBar")
            tryCompare(bar.children[0], "width", bar.width * 0.5)
        }

        function test_done() {
            const step = createTemporaryObject(doneStep, root)
            verify(!findChild(step, "savedSummary").visible)
            verify(!findChild(step, "openConversation").visible)
            fake.hasSaved = true
            fake.savedSummary = "3 messages with Kim, 2024. Sorted into 1 topic."
            verify(findChild(step, "savedSummary").visible)
            verify(!findChild(step, "cloudNote").visible)
            mouseClick(findChild(step, "openConversation"))
            mouseClick(findChild(step, "saveAnother"))
            compare(fake.calls, ["openSaved", "saveAnother"])
        }

        function test_frameOverTheRouterFlow() {
            Router.startExtraction()
            const view = createTemporaryObject(frame, root)
            const flow = Router.flow
            compare(flow.step, ExtractFlowType.Welcome)
            verify(findChild(view, "welcomeStep"))
            flow.openSource()  // no Messages in the test's home
            compare(flow.step, ExtractFlowType.Welcome)
            const note = findChild(view, "errorNote")
            verify(note.visible)
            verify(note.text.startsWith("No Messages history was found here."))
            // A rebuilt view shows the same flow and what it holds.
            view.destroy()
            const again = createTemporaryObject(frame, root)
            compare(Router.flow, flow)
            verify(findChild(again, "errorNote").visible)
        }
    }
}
