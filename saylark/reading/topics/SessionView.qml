import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Saylark.Design
import Saylark.Library
import Saylark.Conversation
import Saylark.Reading

// The page of one session: every message of it in the conversation's reading
// style, the message in focus highlighted and centred, and a bar to copy the
// session or go on to the same place in the timeline. A session that does not
// exist shows an empty page with both buttons off.
Rectangle {
    id: page
    objectName: "sessionView"
    property var conversationScreen
    property ConversationModelType conversation
    property var route
    property string title: session.titleText
    readonly property bool transcript: conversation !== null && conversation.style === PresentationStyle.Transcript
    color: AppPalette.background

    SessionPageModel {
        id: session
        objectName: "sessionPageModel"
        conversation: page.conversation
        // Qt 6.4's built-in types lack qint64, the type of these two properties.
        // qmllint disable type
        sessionId: page.route ? page.route.session : -1
        focus: page.route && page.route.hasFocus ? page.route.focus : -1
        // qmllint enable type
    }

    WheelSteps { anchors.fill: list; flickable: list; z: 1 }
    WholeMessageSheet {
        id: wholeMessage
        parent: T.Overlay.overlay  // centred in the window
        conversation: page.conversation
    }

    ListView {
        id: list
        objectName: "sessionMessages"
        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: bar.top }
        clip: true
        model: session
        focus: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        // Centred on the next turn, once the rows have their sizes; no animation.
        // Qt 6.4's type files declare Qt.callLater as a value, not a method.
        Component.onCompleted: if (session.focusRow >= 0) Qt.callLater(() => list.positionViewAtIndex(session.focusRow, ListView.Center)) // qmllint disable type
        header: Column {
            id: sessionHeader
            readonly property SessionPageModel session: ListView.view.model as SessionPageModel
            width: ListView.view.width
            leftPadding: Metrics.lg
            rightPadding: Metrics.lg
            topPadding: Metrics.sm + Metrics.lg
            bottomPadding: Metrics.sm
            spacing: 4
            Text {
                objectName: "sessionDay"
                width: parent.width - 2 * Metrics.lg
                text: sessionHeader.session.dayText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: AppPalette.ink
                font: Metrics.font(Design.Semibold, 17)
            }
            Row {
                objectName: "sessionTopic"
                visible: sessionHeader.session.hasTopic
                spacing: 6
                Symbol { name: sessionHeader.session.topicSymbol; size: 13; color: sessionHeader.session.topicTint; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    text: sessionHeader.session.topicTitle
                    textFormat: Text.PlainText
                    color: sessionHeader.session.topicTint
                    font: Metrics.font(Design.Regular, 13)
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
        // The menu key opens the menu of the row in the middle of the list.
        Keys.onMenuPressed: {
            const row = itemAt(width / 2, contentY + height / 2)
            if (row && row.messageIndex !== undefined) menu.openFor(row.messageIndex)
        }
        // Each message as the timeline draws it in this style; a right click opens its menu.
        delegate: Item {
            id: row
            objectName: "sessionMessage"
            required property int messageIndex
            required property bool highlighted
            // Qt 6.4's linter reads ids outside a delegate as unqualified; these bindings must stay live.
            // qmllint disable unqualified
            readonly property string kind: page.transcript ? "transcript" : "bubble"
            width: ListView.view.width
            height: rowLoader.item ? (rowLoader.item as Item).implicitHeight : 1

            Loader {
                id: rowLoader
                width: row.width
                sourceComponent: page.transcript ? transcriptRow : bubbleRow
            }
            Component {
                id: bubbleRow
                BubbleRow {
                    width: row.width
                    conversation: page.conversation
                    message: row.messageIndex
                    highlighted: row.highlighted
                    selecting: false
                    selected: false
                    onPhotoTapped: (m, a) => { if (page.conversationScreen) page.conversationScreen.openPhoto(m, a, false) }
                    onFileTapped: (m, a) => RowData.openAttachment(page.conversation, m, a)
                    onWholeTextRequested: m => wholeMessage.showMessage(m)
                }
            }
            Component {
                id: transcriptRow
                TranscriptRow {
                    width: row.width
                    conversation: page.conversation
                    message: row.messageIndex
                    highlighted: row.highlighted
                    selecting: false
                    selected: false
                    onPhotoTapped: (m, a) => { if (page.conversationScreen) page.conversationScreen.openPhoto(m, a, false) }
                    onWholeTextRequested: m => wholeMessage.showMessage(m)
                }
            }
            TapHandler {
                acceptedButtons: Qt.RightButton
                onTapped: menu.openFor(row.messageIndex)
            }
            // qmllint enable unqualified
        }
        footer: Item { width: 1; height: Metrics.sm }
    }
    MessageMenu { id: menu; objectName: "messageMenu"; controller: session }

    Rectangle {
        id: bar
        objectName: "sessionBar"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: buttons.implicitHeight + 16
        color: AppPalette.surfaceRaised
        Rectangle { width: parent.width; height: 1; color: AppPalette.border }
        Row {
            id: buttons
            anchors.verticalCenter: parent.verticalCenter
            x: 16
            spacing: Metrics.md
            SecondaryButton {
                objectName: "copySession"
                // As wide as its widest label, so "Copied" never moves the
                // button beside it.
                width: implicitWidth - shownLabel.advanceWidth
                       + Math.max(shownLabel.advanceWidth, copyAllLabel.advanceWidth, copiedLabel.advanceWidth)
                TextMetrics { id: shownLabel; font: Metrics.font(Design.Semibold, 17); text: session.copyLabel }
                TextMetrics { id: copyAllLabel; font: shownLabel.font; text: qsTr("Copy all") }
                TextMetrics { id: copiedLabel; font: shownLabel.font; text: qsTr("Copied") }
                text: session.copyLabel
                symbol: "doc.on.doc"
                enabled: session.valid
                onClicked: session.copyAll()
            }
            PrimaryButton {
                objectName: "showInTimeline"
                text: qsTr("Show in timeline")
                symbol: "text.line.first.and.arrowtriangle.forward"
                enabled: session.valid
                onClicked: if (page.conversationScreen) page.conversationScreen.openMessage(session.timelineTarget())
            }
        }
    }
}
