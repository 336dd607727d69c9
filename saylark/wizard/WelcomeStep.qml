import QtQuick
import QtQuick.Controls
import Saylark.Design

// Where the user starts: what saylark does, "Get started" for this
// computer's Messages, and the other sources (a phone backup, a database
// file, the sample).
Column {
    id: step
    objectName: "welcomeStep"
    // The flow (an ExtractFlowType; tests hand in a stand-in).
    required property var flow
    spacing: Metrics.xxl
    focus: true
    Keys.onReturnPressed: if (!flow.loading) flow.openSource()
    Keys.onEnterPressed: if (!flow.loading) flow.openSource()
    Component.onCompleted: forceActiveFocus()

    Row {
        spacing: Metrics.md
        MakerMark { markHeight: 40; anchors.verticalCenter: parent.verticalCenter }
        Wordmark { size: 30; anchors.verticalCenter: parent.verticalCenter }
    }
    StepHeader {
        width: parent.width
        title: qsTr("Save every message from one person.")
        body: qsTr("saylark reads the Messages of a Mac or an iPhone backup. It saves the whole conversation, sorted by date and by what you talked about. Nothing leaves this computer.")
    }
    Card {
        width: parent.width
        padding: Metrics.xl
        implicitHeight: steps.implicitHeight + 2 * padding
        Column {
            id: steps
            width: parent.width
            spacing: Metrics.lg
            StepRow { width: parent.width; number: 1; text: qsTr("Copy a Mac\u2019s Messages folder into your home folder as **~/Library/Messages**, or use an iPhone backup or a database file.") }
            StepRow { width: parent.width; number: 2; text: qsTr("Choose the person. Type a name, number or email, or pick from the list.") }
            StepRow { width: parent.width; number: 3; text: qsTr("Read, search, copy and export it, or send it to your iPhone.") }
        }
    }
    Row {
        spacing: Metrics.lg
        PrimaryButton {
            objectName: "getStarted"
            text: qsTr("Get started")
            symbol: "arrow.right"
            symbolFollowsText: true
            enabled: !step.flow.loading
            onClicked: step.flow.openSource()
        }
        BusyIndicator {
            objectName: "loadingSpinner"
            running: step.flow.loading
            visible: running
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    // Wraps where the window is too narrow for both at the text step.
    Flow {
        objectName: "welcomeMenu"
        width: parent.width
        spacing: Metrics.lg
        LinkButton {
            objectName: "sampleLink"
            visible: step.flow.hasSample
            enabled: !step.flow.loading
            text: qsTr("Look at the sample first")
            onClicked: step.flow.openSample()
        }
        SourceMenu {
            flow: step.flow
            enabled: !step.flow.loading
        }
    }
}
