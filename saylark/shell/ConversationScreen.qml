import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Saylark.Design
import Saylark.Conversation
import Saylark.Reading

// The open conversation: four tabs (Overview, Messages, Topics, Search)
// picked in the toolbar, each shown in its own navigation stack, made anew
// whenever the tab changes; sheets over it. Made fresh for each opened item.
//
// How a view plugs in:
// - The Overview tab is one Component below; every other tab or page is one
//   Component in ScreenPages.qml (made on first use, so the first frame
//   loads only the overview's types), e.g. for the Messages tab
//       TimelineView { conversation: screen.conversation; pendingFocus: screen.timelineFocus; onFocusConsumed: screen.timelineFocus = -1 }
//   Every view gets `conversation`, and `conversationScreen` (this object)
//   for the hooks; the timeline instead signals photoRequested(message,
//   attachment) and exportRequested(request), which its Component passes on.
// - Hooks: screen.openMessage(i) (stores the focus, then shows the Messages
//   tab), screen.openTab(name), screen.show(value) (pushes the page for a
//   navigation value), screen.back(), screen.presentExport(request),
//   screen.presentPeopleEditor(), screen.openPhoto(message, attachment,
//   fromGrid) (the photo viewer; rows of the timeline pass false). Values come from NavigationValues:
//   sessionRoute, topicRoute, collection, exportWhole/exportTopic.
// - A page declares what it pushes: `readonly property int destination:
//   NavigationValues.Session` (or Topic, Collection: what
//   NavigationValues.destinationOf(value) answers) and `function
//   destinationPage(value)` returning `{ component: someComponent,
//   properties: {...} }`; the page nearest the top that declares the
//   destination answers. An ExportRequest always opens the export sheet.
// - A page's `title` is shown in the toolbar beside the back button; its
//   `toolbarAction` (a Component), when it has one, at the toolbar's
//   primary-action place, where it stays while the page scrolls.
// - Pieces of the overview: `topicCard` (given the fields of
//   OverviewStats.topTopics; its clicked() opens the Topics tab) and `sendButton`.
// - The destinations of the pages: collectionPage(value),
//   sessionDestination(value), topicDestination(value).
Item {
    id: screen
    objectName: "conversationScreen"
    property ConversationModelType conversation
    // "overview", "timeline", "topics" or "search".
    property string tab: "overview"
    // The message the timeline is to bring into view next; -1 for none.
    property int timelineFocus: -1
    readonly property StackView stack: tabLoader.item as StackView
    // A page is whichever view the stack shows; Qt 6.4's linter types StackView.currentItem as a bare Item.
    // qmllint disable type
    readonly property string shownTitle: stack && stack.currentItem && stack.currentItem.title !== undefined
                                         ? stack.currentItem.title : ""
    // qmllint enable type
    readonly property bool canGoBack: stack !== null && stack.depth > 1

    // The toolbar's slots, shown by the window's detail toolbar.
    // Qt 6.4's linter reads ids outside a component as unqualified; these bindings must stay live.
    // qmllint disable unqualified
    property Component toolbarLeading: Component {
        Row {
            // The width that shows the whole title.
            readonly property real naturalWidth: (screen.canGoBack ? 36 : 0) + titleText.implicitWidth
            spacing: Metrics.xs
            ToolButton {
                id: backButton
                objectName: "backButton"
                visible: screen.canGoBack
                width: 32; height: 32
                anchors.verticalCenter: parent.verticalCenter
                Accessible.name: qsTr("Back")
                contentItem: Symbol { name: "chevron.left"; size: 16; color: AppPalette.accent }
                background: Rectangle { radius: 8; color: backButton.down ? AppPalette.fill : "transparent" }
                onClicked: screen.back()
            }
            Text {
                id: titleText
                objectName: "screenTitle"
                width: Math.max(0, parent.width - (screen.canGoBack ? 36 : 0))
                visible: width >= 40  // a title cut to a letter or two says nothing
                anchors.verticalCenter: parent.verticalCenter
                elide: Text.ElideRight
                maximumLineCount: 1
                textFormat: Text.PlainText
                text: screen.shownTitle
                color: AppPalette.ink
                // Toolbar text, like the section picker: one size at every text step.
                font.family: Design.appFont(Design.Semibold, 15).family
                font.pixelSize: 15
                font.weight: Font.DemiBold
            }
        }
    }
    property Component toolbarCentre: Component {
        SectionPicker { current: screen.tab; onPicked: tab => screen.openTab(tab) }
    }
    // qmllint enable unqualified
    // The shown page's primary action (its `toolbarAction`), when it has one.
    // A page is whichever view the stack shows; Qt 6.4's linter types StackView.currentItem as a bare Item.
    // qmllint disable type
    readonly property Component toolbarTrailing: stack && stack.currentItem && stack.currentItem.toolbarAction
                                                 ? stack.currentItem.toolbarAction : null
    // qmllint enable type

    function openMessage(index) {
        timelineFocus = index
        tab = "timeline"
    }
    function openTab(name) { tab = name }
    function back() {
        if (canGoBack) stack.pop()
    }
    function show(value) {
        const destination = NavigationValues.destinationOf(value)
        if (destination === NavigationValues.Export) return presentExport(value)
        for (let i = stack.depth - 1; i >= 0; --i) {
            const page = stack.get(i, StackView.ForceLoad)
            if (page && destination !== NavigationValues.None && page.destination === destination) {
                const d = page.destinationPage(value)
                stack.push(d.component, d.properties || {})
                return true
            }
        }
        console.warn("no page shows the destination", destination)
        return false
    }
    // Opens the photo viewer on an attachment; `fromGrid` offers "Show in conversation".
    function openPhoto(message, attachment, fromGrid) { pages().photoViewer.show(message, attachment, fromGrid === true) }
    function presentExport(request) { return present(pages().exportSheet, { request: request }) }
    function presentPeopleEditor() { return present(pages().peopleEditorSheet, {}) }
    // A sheet is made fresh for each request and gone once closed.
    function present(content, properties) {
        const sheet = sheetFrame.createObject(screen, { content: content, contentProperties: properties }) as Popup
        sheet.open()
        return true
    }

    Shortcut { sequence: "Alt+Left"; enabled: screen.canGoBack; onActivated: screen.back() }
    TapHandler { acceptedButtons: Qt.BackButton; onTapped: screen.back() }

    // One stack per shown tab: a tab change drops the pages and state of the last.
    Loader {
        id: tabLoader
        anchors.fill: parent
        property string shown: screen.tab
        onShownChanged: { active = false; active = true }
        onLoaded: screen.stack.push(screen.tabComponent(screen.tab))
        sourceComponent: StackView {
            objectName: "tabStack"
            pushEnter: null; pushExit: null; popEnter: null; popExit: null; replaceEnter: null; replaceExit: null
        }
    }

    // The first tab is made with the screen; everything else comes from
    // ScreenPages.qml, made when first asked for (its types load then).
    Component {
        id: overviewTab
        // Qt 6.4's linter reads ids outside a component as unqualified; this binding must stay live.
        OverviewView { conversationScreen: screen; conversation: screen.conversation } // qmllint disable unqualified
    }
    property Item pagesItem: null
    function pages() {
        if (!pagesItem) {
            const made = Qt.createComponent("ScreenPages.qml")
            pagesItem = made.createObject(screen, { screen: screen })
            if (!pagesItem) console.warn(made.errorString())
        }
        return pagesItem
    }
    function tabComponent(name) { return name === "overview" ? overviewTab : pages()[name + "Tab"] }

    // Pages pushed from the tabs, by the kind of value.
    function collectionPage(value) {
        if (value.name === "places") return { component: pages().placesPage, properties: { collection: value } }
        if (value.name === "photos") return { component: pages().photosPage, properties: { collection: value } }
        return { component: pages().collectionSearchPage, properties: { startCollection: value.name, title: value.title } }
    }
    function sessionDestination(value) { return { component: pages().sessionPage, properties: { route: value } } }
    function topicDestination(value) { return { component: pages().topicPage, properties: { route: value } } }

    // Parts of the overview that other views provide.
    property Component topicCard: Component {
        TopicCard { property var topicId }
    }
    property Component sendButton: Component {
        // Qt 6.4's linter reads ids outside a component as unqualified; this binding must stay live.
        SendButton { conversation: screen.conversation } // qmllint disable unqualified
    }

    // Sheets
    Component {
        id: sheetFrame
        Popup {
            id: sheet
            objectName: "sheet"
            property Component content
            property var contentProperties
            parent: T.Overlay.overlay
            modal: true
            anchors.centerIn: parent
            width: Math.min(Math.max(560, loader.implicitWidth), parent.width - 2 * Metrics.xxxl)
            height: Math.min(Math.max(loader.implicitHeight, 240), parent.height - 2 * Metrics.xxxl)
            padding: 0
            closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
            background: Rectangle { radius: Metrics.cardRadius; color: AppPalette.surface; border.color: AppPalette.border }
            onClosed: destroy()
            Loader {
                id: loader
                anchors.fill: parent
                sourceComponent: sheet.content
                onLoaded: {
                    for (const key in sheet.contentProperties) item[key] = sheet.contentProperties[key]
                    if (item.closeRequested) item.closeRequested.connect(sheet.close)
                }
            }
        }
    }
}
