import QtQuick
import QtQuick.Controls
import Saylark.Design

// After the save: what was saved last, and the way on.
Column {
    id: step
    objectName: "doneStep"
    // The flow (an ExtractFlowType; tests hand in a stand-in).
    required property var flow
    spacing: Metrics.xl
    topPadding: 40
    focus: true
    Keys.onReturnPressed: flow.openSaved()
    Keys.onEnterPressed: flow.openSaved()
    Component.onCompleted: forceActiveFocus()

    Symbol { name: "checkmark.circle.fill"; size: 56; followsText: true; color: AppPalette.accentGreen }
    Text {
        text: qsTr("Saved.")
        color: AppPalette.ink
        font: Metrics.font(Design.Display, 32)
    }
    Text {
        objectName: "savedSummary"
        visible: text !== ""
        width: parent.width
        text: step.flow.savedSummary
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: AppPalette.inkSecondary
        font: Metrics.font(Design.Regular, 17)
    }
    Text {
        objectName: "cloudNote"
        visible: text !== ""
        width: parent.width
        text: step.flow.cloudNote
        wrapMode: Text.Wrap
        color: AppPalette.inkMuted
        font: Metrics.font(Design.Regular, 13)
    }
    PrimaryButton {
        objectName: "openConversation"
        visible: step.flow.hasSaved
        text: qsTr("Open the conversation")
        symbol: "arrow.right"
        symbolFollowsText: true
        onClicked: step.flow.openSaved()
    }
    SecondaryButton {
        objectName: "saveAnother"
        text: qsTr("Save another conversation")
        symbol: "plus"
        symbolFollowsText: true
        onClicked: step.flow.saveAnother()
    }
}
