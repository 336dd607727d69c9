import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Saylark
import SaylarkApp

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

            ScrollView {
                anchors.fill: parent
                contentWidth: availableWidth
                ColumnLayout {
                    width: sidebar.width
                    spacing: Metrics.lg
                    Item { Layout.preferredHeight: Metrics.sm }
                    Row {
                        Layout.leftMargin: Metrics.lg
                        spacing: Metrics.sm
                        MakerMark { markHeight: 26; anchors.verticalCenter: parent.verticalCenter }
                        Wordmark { size: 22; anchors.verticalCenter: parent.verticalCenter }
                    }
                    PrimaryButton {
                        objectName: "saveConversation"
                        Layout.fillWidth: true
                        Layout.leftMargin: Metrics.lg
                        Layout.rightMargin: Metrics.lg
                        text: qsTr("Save a conversation")
                        symbol: "plus.bubble"
                        onClicked: Router.startExtraction()
                    }
                    Eyebrow {
                        objectName: "savedCaption"
                        visible: Library.count > 0
                        Layout.leftMargin: Metrics.lg
                        Layout.topMargin: Metrics.sm
                        caption: qsTr("Saved conversations")
                        color: AppPalette.accentBright
                    }
                    LibraryList {
                        Layout.fillWidth: true
                        Layout.leftMargin: Metrics.lg
                        Layout.rightMargin: Metrics.lg
                        Layout.bottomMargin: Metrics.lg
                        visible: Library.count > 0
                        selectedId: Router.selected
                        onOpened: id => Router.openId(id)
                    }
                }
            }
        }

        Rectangle {
            id: detail
            SplitView.fillWidth: true
            color: AppPalette.background

            Rectangle {
                id: toolbar
                anchors { left: parent.left; right: parent.right; top: parent.top }
                height: 56
                color: AppPalette.background
                // The shown view's slots: a leading one (back button, title)
                // and a centre one (the section picker), never over the
                // display controls.
                readonly property var shown: detailLoader.item
                Loader {
                    id: centreSlot
                    objectName: "toolbarCentre"
                    anchors.verticalCenter: parent.verticalCenter
                    // Centred when there is room, else as far right as the display controls allow.
                    x: Math.max(leadingSlot.x, Math.min((toolbar.width - width) / 2, displayControls.x - Metrics.md - width))
                    sourceComponent: toolbar.shown && toolbar.shown.toolbarCentre ? toolbar.shown.toolbarCentre : null
                }
                Loader {
                    id: leadingSlot
                    objectName: "toolbarLeading"
                    x: Metrics.lg
                    width: Math.max(0, (centreSlot.item ? centreSlot.x : displayControls.x) - x - Metrics.md)
                    anchors.verticalCenter: parent.verticalCenter
                    sourceComponent: toolbar.shown && toolbar.shown.toolbarLeading ? toolbar.shown.toolbarLeading : null
                    onLoaded: item.width = Qt.binding(() => leadingSlot.width)
                }
                DisplayControls {
                    id: displayControls
                    objectName: "displayControls"
                    anchors.right: parent.right
                    anchors.rightMargin: Metrics.lg
                    anchors.verticalCenter: parent.verticalCenter
                }
                Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppPalette.border }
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
                onStepChanged: if (Router.state !== MacRouterType.Reading) { active = false; active = true }
                sourceComponent: {
                    switch (Router.state) {
                    case MacRouterType.Reading: return conversation
                    case MacRouterType.Opening: return opening
                    case MacRouterType.Wizard: return wizard
                    default: return idleWizard
                    }
                }
            }
            Component { id: wizard; WizardPlaceholder { onFinished: id => Router.openId(id) } }
            Component { id: idleWizard; WizardPlaceholder { onFinished: id => Router.openId(id) } }
            Component { id: opening; OpeningView { title: Router.openingTitle } }
            Component { id: conversation; ConversationScreen { conversation: Router.model } }
        }
    }
}
