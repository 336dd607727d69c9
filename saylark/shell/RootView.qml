import QtQuick
import QtQuick.Controls
import Saylark.Design
import Saylark.Library
import Saylark.Conversation
import Saylark.Wizard
import Saylark.Shell

// The sidebar with the library and the detail column that follows the router.
Item {
    id: root

    SplitView {
        anchors.fill: parent
        orientation: Qt.Horizontal
        handle: Rectangle { implicitWidth: 1; color: AppPalette.border }

        Rectangle {
            id: sidebar
            SplitView.minimumWidth: 260
            SplitView.preferredWidth: 300
            SplitView.maximumWidth: 360
            color: AppPalette.background

            // The header scrolls with the rows; without saved conversations
            // neither the caption nor the space below it shows.
            LibraryList {
                objectName: "libraryList"
                anchors.fill: parent
                sideMargin: Metrics.lg
                selectedId: Router.selected
                onOpened: id => Router.openId(id)
                header: Column {
                    width: ListView.view.width
                    spacing: Metrics.lg
                    Item { width: 1; height: Metrics.sm }
                    Row {
                        x: Metrics.lg
                        spacing: Metrics.sm
                        MakerMark { markHeight: 26; anchors.verticalCenter: parent.verticalCenter }
                        Wordmark { size: 22; anchors.verticalCenter: parent.verticalCenter }
                    }
                    PrimaryButton {
                        objectName: "saveConversation"
                        x: Metrics.lg
                        width: parent.width - 2 * Metrics.lg
                        text: qsTr("Save a conversation")
                        symbol: "plus.bubble"
                        symbolFollowsText: true
                        onClicked: Router.startExtraction()
                    }
                    Eyebrow {
                        objectName: "savedCaption"
                        visible: Library.count > 0
                        x: Metrics.lg
                        topPadding: Metrics.sm
                        // The space between the caption and the first row.
                        bottomPadding: Metrics.lg
                        caption: qsTr("Saved conversations")
                        color: AppPalette.accentBright
                    }
                }
                footer: Item { width: 1; height: Library.count > 0 ? Metrics.lg : 0 }
            }
        }

        Rectangle {
            id: detail
            SplitView.fillWidth: true
            color: AppPalette.background

            DetailToolbar {
                id: toolbar
                anchors { left: parent.left; right: parent.right; top: parent.top }
                shown: detailLoader.item
            }

            // Rebuilt when the text-size step changes, so every font in it is
            // made anew; never while a conversation is shown, whose tab,
            // pages and queries live in the screen (its fonts bind through
            // Metrics.font and follow the step).
            Loader {
                id: detailLoader
                objectName: "detail"
                anchors { left: parent.left; right: parent.right; top: toolbar.bottom; bottom: parent.bottom }
                property int step: DisplayPrefs.textStep
                onStepChanged: if (Router.state !== Router.Reading) { active = false; active = true }
                // The view changes only when the router's state does.
                readonly property int shownState: Router.state
                onShownStateChanged: show()
                Component.onCompleted: show()
                function show() {
                    switch (Router.state) {
                    case Router.Reading:
                        // The conversation screen's files are read the first
                        // time a conversation is shown, not with the window.
                        setSource("ConversationScreen.qml", { conversation: Router.model })
                        if (item) item.conversation = Qt.binding(() => Router.model)
                        return
                    case Router.Opening: sourceComponent = opening; return
                    case Router.Wizard: sourceComponent = wizard; return
                    default: sourceComponent = idleWizard
                    }
                }
            }
            // "Save a conversation" while a wizard shows gives it a new flow,
            // and the wizard a new view at its first step.
            Connections {
                target: Router
                function onFlowChanged() {
                    if (detailLoader.sourceComponent !== wizard && detailLoader.sourceComponent !== idleWizard) return
                    detailLoader.active = false
                    detailLoader.active = true
                }
            }
            // Both wizard cases show the router's flow: it outlives every rebuild.
            Component { id: wizard; ExtractFlowView { flow: Router.flow } }
            Component { id: idleWizard; ExtractFlowView { flow: Router.flow } }
            // Read with the window: a click shows it without waiting for the
            // loader thread, which may still be reading the later views.
            Component { id: opening; OpeningView { title: Router.openingTitle } }
        }
    }
}
