import QtQuick
import QtQuick.Controls
import Saylark.Design
import Saylark.Wizard

// Choosing who to save: the search field over the source's people and group
// chats, the two sections, and the selection panel below them. The step is
// one list spanning the wizard's frame (the wheel scrolls it anywhere), its
// content in a centred column of `columnWidth`; rows are made only where
// they show, so a long address book stays quick to type over.
// Keys: Down from the search field enters the rows, Up and Down move,
// Space toggles the current row, Up from the first row returns to the field.
ListView {
    id: step
    objectName: "pickStep"
    // The flow (an ExtractFlowType; tests hand in a stand-in).
    required property var flow
    property real columnWidth: width
    // Room above the title and below the panel, inside the scrolled content.
    property real topInset: 0
    property real bottomInset: 0
    readonly property real columnX: Math.max(0, (width - columnWidth) / 2)
    clip: true
    spacing: Metrics.sm
    boundsBehavior: Flickable.StopAtBounds
    keyNavigationEnabled: true
    currentIndex: -1
    highlightMoveDuration: 0
    ScrollBar.vertical: ScrollBar {}
    Keys.onReturnPressed: if (flow.chosenFound === 1) flow.startSave(true)
    Keys.onSpacePressed: if (currentItem) (currentItem as PersonPickRow).toggled()
    // Whether the keys move over the rows (else the search field has them).
    property bool inRows: false
    Keys.onUpPressed: event => {
        if (currentIndex <= 0) headerItem.focusField()
        else decrementCurrentIndex()
    }

    // The first choice brings the selection panel (after the rows) into
    // view, and a failed save its sentence: both end the list.
    Connections {
        id: connections
        target: step.flow
        property int chosenBefore: -1
        Component.onCompleted: chosenBefore = step.flow.chosenCount
        function onChosenCountChanged() {
            const first = connections.chosenBefore === 0 && step.flow.chosenCount > 0
            connections.chosenBefore = step.flow.chosenCount
            if (first) step.revealEnd()
        }
        function onErrorChanged() { if (step.flow.error !== "") step.revealEnd() }
    }
    // The footer grows once the panel shows: the list ends there again when
    // it has.
    readonly property bool endWanted: endTimer.running
    // Qt 6.4's type files declare Qt.callLater as a value, not a method.
    // qmllint disable type
    function revealEnd() {
        endTimer.restart()
        Qt.callLater(step.positionViewAtEnd)
    }
    onContentHeightChanged: if (endWanted) Qt.callLater(step.positionViewAtEnd)
    // qmllint enable type
    Timer { id: endTimer; interval: 300 }

    model: PickRowsModel { people: step.flow.peopleRows; groups: step.flow.groupRows }

    header: Item {
        id: pickHeader
        readonly property PickStep step: ListView.view as PickStep
        width: pickHeader.step.width
        implicitHeight: headerColumn.implicitHeight + pickHeader.step.topInset + Metrics.xl
        // A header that grows (a narrower window, the not-found card) keeps
        // its top in view: the search field is where the typing is.
        // Qt 6.4's type files declare Qt.callLater as a value, not a method.
        onHeightChanged: if (!pickHeader.step.endWanted && !pickHeader.step.moving) Qt.callLater(pickHeader.step.positionViewAtBeginning) // qmllint disable type
        function focusField() { field.forceActiveFocus() }
        function enterRows() {
            if (pickHeader.step.count === 0) return
            field.focus = false
            pickHeader.step.currentIndex = 0
            pickHeader.step.inRows = true
            pickHeader.step.forceActiveFocus()
            pickHeader.step.positionViewAtIndex(0, ListView.Contain)
        }
        Column {
            id: headerColumn
            x: pickHeader.step.columnX
            y: pickHeader.step.topInset
            width: pickHeader.step.columnWidth
            spacing: Metrics.xl

            Column {
                width: parent.width
                spacing: Metrics.sm
                Text {
                    width: parent.width
                    text: qsTr("Who do you want to save?")
                    wrapMode: Text.Wrap
                    color: AppPalette.ink
                    font: Metrics.font(Design.Display, 32)
                    Accessible.role: Accessible.Heading
                }
                Text {
                    objectName: "pickSubtitle"
                    width: parent.width
                    text: pickHeader.step.flow.pickSubtitle
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: AppPalette.inkMuted
                    font: Metrics.font(Design.Regular, 15)
                }
            }

            Rectangle {
                width: parent.width
                implicitHeight: Math.max(56, field.implicitHeight + Metrics.md)
                radius: 16
                color: AppPalette.surface
                border.color: Qt.alpha(AppPalette.accentFixed, 0.45)
                border.width: 1.5
                Symbol {
                    id: glass
                    name: "magnifyingglass"
                    followsText: true
                    size: 18
                    color: AppPalette.inkMuted
                    anchors { left: parent.left; leftMargin: Metrics.lg; verticalCenter: parent.verticalCenter }
                }
                TextField {
                    id: field
                    objectName: "searchField"
                    anchors { left: glass.right; leftMargin: Metrics.md; right: clear.visible ? clear.left : parent.right; rightMargin: Metrics.md; verticalCenter: parent.verticalCenter }
                    placeholderText: qsTr("Type a name, number or email")
                    placeholderTextColor: AppPalette.inkMuted
                    color: AppPalette.ink
                    font: Metrics.font(Design.Regular, 20)
                    background: null
                    focus: true
                    text: pickHeader.step.flow.query
                    onTextEdited: pickHeader.step.flow.query = text
                    // Return picks the best match; it never starts a save.
                    Keys.onReturnPressed: event => { pickHeader.step.flow.submitSearch(); event.accepted = true }
                    Keys.onEnterPressed: event => { pickHeader.step.flow.submitSearch(); event.accepted = true }
                    Keys.onDownPressed: pickHeader.enterRows()
                    onActiveFocusChanged: if (activeFocus) pickHeader.step.inRows = false
                    Component.onCompleted: forceActiveFocus()
                }
                Symbol {
                    id: clear
                    objectName: "clearSearch"
                    name: "xmark.circle.fill"
                    followsText: true
                    size: 20
                    color: AppPalette.inkMuted
                    visible: pickHeader.step.flow.query !== ""
                    anchors { right: parent.right; rightMargin: Metrics.lg; verticalCenter: parent.verticalCenter }
                    MouseArea { anchors.fill: parent; anchors.margins: -6; onClicked: pickHeader.step.flow.query = "" }
                }
            }

            Column {
                objectName: "contactsNote"
                visible: pickHeader.step.flow.showContactsNote
                width: parent.width
                spacing: Metrics.xs
                Row {
                    width: parent.width
                    spacing: Metrics.sm
                    Symbol { id: noteSymbol; name: "person.crop.circle.badge.questionmark"; size: 16; followsText: true; color: AppPalette.inkMuted }
                    Text {
                        width: parent.width - noteSymbol.width - Metrics.sm
                        text: qsTr("Names come from your Contacts. Without them you\u2019ll see numbers, which still works.") + " "
                              + qsTr("Put your contacts as .vcf files in ~/.local/share/saylark/Contacts.")
                        wrapMode: Text.Wrap
                        color: AppPalette.inkMuted
                        font: Metrics.font(Design.Regular, 13)
                    }
                }
                LinkButton {
                    objectName: "openContactsFolder"
                    x: noteSymbol.width + Metrics.sm
                    text: qsTr("Open the folder")
                    font: Metrics.font(Design.Regular, 13)
                    onClicked: pickHeader.step.flow.showContactsFolder()
                }
            }

            Card {
                objectName: "notFound"
                visible: pickHeader.step.flow.noResults
                width: parent.width
                padding: Metrics.xl
                implicitHeight: notFoundColumn.implicitHeight + 2 * padding
                Column {
                    id: notFoundColumn
                    width: parent.width
                    spacing: Metrics.sm
                    Text {
                        objectName: "notFoundTitle"
                        width: parent.width
                        text: qsTr("No conversation found for \u201C") + pickHeader.step.flow.query + "\u201D"
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: AppPalette.ink
                        font: Metrics.font(Design.Semibold, 17)
                    }
                    Text {
                        width: parent.width
                        text: qsTr("Check the spelling or the number. If the person is missing, their messages may not be on the Mac this database came from: turn on Messages in iCloud there (Messages, then Settings, then iMessage), then copy its Messages folder again.")
                        wrapMode: Text.Wrap
                        color: AppPalette.inkSecondary
                        font: Metrics.font(Design.Regular, 15)
                    }
                }
            }
        }
    }

    // A row that opens its section ("People", then "Group chats") carries the caption above it.
    delegate: PersonPickRow {
        id: entry
        objectName: "pickEntry"
        required property int index
        readonly property PickStep step: ListView.view as PickStep
        opensSection: index === 0 || index === entry.step.flow.peopleRows.count
        rowsAbove: index > 0
        x: entry.step.columnX
        width: entry.step.columnWidth
        current: entry.ListView.isCurrentItem && entry.step.inRows && entry.step.activeFocus
        onToggled: entry.step.flow.toggleChosen(entry.entryId)
    }

    footer: Item {
        id: pickFooter
        readonly property PickStep step: ListView.view as PickStep
        width: pickFooter.step.width
        implicitHeight: footerColumn.implicitHeight + pickFooter.step.bottomInset
        // Qt 6.4's type files declare Qt.callLater as a value, not a method.
        onHeightChanged: if (pickFooter.step.endWanted) Qt.callLater(pickFooter.step.positionViewAtEnd) // qmllint disable type
        Column {
            id: footerColumn
            x: pickFooter.step.columnX
            width: pickFooter.step.columnWidth
            topPadding: Metrics.xl
            spacing: Metrics.xxl
            SelectionPanel {
                visible: pickFooter.step.flow.chosenCount > 0
                width: parent.width
                flow: pickFooter.step.flow
            }
            ErrorNote {
                width: parent.width
                text: pickFooter.step.flow.error
            }
        }
    }
}
