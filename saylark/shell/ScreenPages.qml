import QtQuick
import QtQuick.Controls
import Saylark.Conversation
import Saylark.Reading

// What the conversation screen shows after its first frame: the Messages,
// Topics and Search tabs, the pages pushed from the tabs, the sheets and the
// photo viewer. The screen makes one of these when one of them is first
// asked for, so that its first frame loads none of their types. A view that
// takes a place here swaps its placeholder in with one line (see the hooks
// in ConversationScreen.qml).
Item {
    id: pages
    // The ConversationScreen this serves.
    required property ConversationScreen screen
    readonly property alias photoViewer: photoViewer

    // Qt 6.4's linter reads ids outside a component as unqualified; these bindings must stay live.
    // qmllint disable unqualified
    // Tabs
    readonly property Component timelineTab: Component {
        TimelineView {
            objectName: "timelineTab"
            conversation: pages.screen.conversation
            pendingFocus: pages.screen.timelineFocus
            onFocusConsumed: pages.screen.timelineFocus = -1
            onPhotoRequested: (m, a) => pages.screen.openPhoto(m, a, false)
            onExportRequested: request => pages.screen.presentExport(request)
        }
    }
    readonly property Component topicsTab: Component {
        TopicsView {
            objectName: "topicsTab"
            conversationScreen: pages.screen
            conversation: pages.screen.conversation
            readonly property int destination: NavigationValues.Topic
            function destinationPage(value) { return pages.screen.topicDestination(value) }
        }
    }
    readonly property Component searchTab: Component {
        SearchView { conversationScreen: pages.screen; conversation: pages.screen.conversation }
    }

    // Pages pushed from the tabs
    readonly property Component collectionSearchPage: Component {
        SearchView { conversationScreen: pages.screen; conversation: pages.screen.conversation }
    }
    readonly property Component placesPage: Component {
        PlacesView {
            objectName: "placesPage"
            property var collection
            conversation: pages.screen.conversation
            readonly property int destination: NavigationValues.Session
            function destinationPage(value) { return pages.screen.sessionDestination(value) }
            onOpenSession: (session, focus) => pages.screen.show(NavigationValues.sessionRoute(session, focus))
        }
    }
    readonly property Component photosPage: Component {
        PhotosView {
            objectName: "photosPage"
            property var collection
            conversation: pages.screen.conversation
            onOpenPhoto: (message, attachment) => pages.screen.openPhoto(message, attachment, true)
        }
    }
    readonly property Component topicPage: Component {
        TopicDetailView {
            objectName: "topicPage"
            conversationScreen: pages.screen
            conversation: pages.screen.conversation
            readonly property int destination: NavigationValues.Session
            function destinationPage(value) { return pages.screen.sessionDestination(value) }
        }
    }
    readonly property Component sessionPage: Component {
        SessionView {
            objectName: "sessionPage"
            conversationScreen: pages.screen
            conversation: pages.screen.conversation
        }
    }

    // Sheets
    readonly property Component exportSheet: Component {
        ExportSheet { conversation: pages.screen.conversation }
    }
    readonly property Component peopleEditorSheet: Component {
        PeopleEditor { conversation: pages.screen.conversation }
    }
    // qmllint enable unqualified

    // The one photo viewer of the screen.
    PhotoViewer {
        id: photoViewer
        conversation: pages.screen.conversation
        onShowInConversation: message => pages.screen.openMessage(message)
    }
}
