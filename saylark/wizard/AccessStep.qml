import QtQuick
import QtQuick.Controls
import Saylark.Design

// Shown while the source's database may not be read: how to allow it with
// the file's permissions, a wait that notices the change by itself (near the
// top, so the smallest window shows it), and the ways out: back to the
// start or another source.
Column {
    id: step
    objectName: "accessStep"
    // The flow (an ExtractFlowType; tests hand in a stand-in).
    required property var flow
    spacing: Metrics.xxl
    Component.onCompleted: flow.accessStepAppeared()

    SymbolBadge { symbol: "lock.open"; size: 64; followsText: true; tint: AppPalette.accent }
    StepHeader {
        width: parent.width
        title: qsTr("Allow saylark to read Messages")
        body: qsTr("Your account may not read this Messages database yet. You allow it once, with the file\u2019s permissions. saylark only reads. It never changes or sends anything.")
    }
    // The status stays in the first screen of the smallest window.
    Item {
        objectName: "waitingNote"
        width: parent.width
        implicitHeight: Math.max(spinner.implicitHeight, waiting.implicitHeight)
        BusyIndicator {
            id: spinner
            implicitWidth: 24
            implicitHeight: 24
            running: true
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            id: waiting
            anchors { left: spinner.right; leftMargin: Metrics.md; right: checkAgain.left; rightMargin: Metrics.md; verticalCenter: parent.verticalCenter }
            text: qsTr("Waiting for access\u2026 saylark notices by itself.")
            wrapMode: Text.Wrap
            color: AppPalette.inkSecondary
            font: Metrics.font(Design.Regular, 15)
        }
        LinkButton {
            id: checkAgain
            objectName: "checkAgain"
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            text: qsTr("Check again")
            onClicked: step.flow.recheckAccess()
        }
    }
    Text {
        objectName: "databasePath"
        width: parent.width
        text: step.flow.databasePath
        textFormat: Text.PlainText
        wrapMode: Text.WrapAnywhere
        color: AppPalette.inkMuted
        font: Metrics.font(Design.Medium, 13)
    }
    Card {
        width: parent.width
        padding: Metrics.xl
        implicitHeight: steps.implicitHeight + 2 * padding
        Column {
            id: steps
            width: parent.width
            spacing: Metrics.lg
            StepRow { width: parent.width; number: 1; text: qsTr("Click **Show the file** below.") }
            StepRow { width: parent.width; number: 2; text: qsTr("Let your account **read** the file and open its folders. If another account owns it, copy it into your home folder and choose the copy.") }
            StepRow { width: parent.width; number: 3; text: qsTr("saylark notices by itself and comes right back here.") }
        }
    }
    PrimaryButton {
        objectName: "showTheFile"
        text: qsTr("Show the file")
        symbol: "folder"
        symbolFollowsText: true
        onClicked: step.flow.showTheFile()
    }
    // The way out: back to the start, or another source at once.
    Flow {
        objectName: "accessWays"
        width: parent.width
        spacing: Metrics.lg
        LinkButton {
            objectName: "accessBack"
            text: "\u2039 " + qsTr("Back")
            onClicked: step.flow.backToWelcome()
        }
        SourceMenu { flow: step.flow }
    }
}
