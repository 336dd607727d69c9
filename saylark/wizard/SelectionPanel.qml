import QtQuick
import QtQuick.Controls
import Saylark.Design

// Below the lists while something is chosen: who and how much, the previews
// switch and the save buttons (one, or "together" and "separately").
Rectangle {
    id: panel
    objectName: "selectionPanel"
    // The flow (an ExtractFlowType; tests hand in a stand-in).
    required property var flow
    readonly property bool single: flow.chosenFound === 1
    implicitHeight: column.implicitHeight + 2 * Metrics.lg
    radius: 20
    color: AppPalette.surfaceRaised
    border.color: AppPalette.border
    border.width: 1

    Column {
        id: column
        x: Metrics.lg
        y: Metrics.lg
        width: panel.width - 2 * Metrics.lg
        spacing: Metrics.md
        Item {
            width: parent.width
            implicitHeight: Math.max(summary.implicitHeight, previews.implicitHeight)
            Text {
                id: summary
                objectName: "chosenSummary"
                anchors { left: parent.left; right: previews.left; rightMargin: Metrics.md; verticalCenter: parent.verticalCenter }
                textFormat: Text.StyledText
                wrapMode: Text.Wrap
                // The name comes from data: escaped before it is styled.
                text: "<b>" + panel.flow.chosenText.replace(/&/g, "&amp;").replace(/</g, "&lt;") + "</b> "
                      + "<font color=\"" + AppPalette.inkSecondary + "\">" + panel.flow.chosenTotalText + "</font>"
                color: AppPalette.ink
                font: Metrics.font(Design.Regular, 17)
            }
            CheckBox {
                id: previews
                objectName: "previewsToggle"
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                text: qsTr("Photo previews for iPhone")
                font: Metrics.font(Design.Regular, 13)
                checked: panel.flow.includePreviews
                onToggled: panel.flow.includePreviews = checked
            }
        }
        PrimaryButton {
            objectName: "saveOne"
            visible: panel.single
            text: qsTr("Save conversation")
            symbol: "square.and.arrow.down"
            symbolFollowsText: true
            onClicked: panel.flow.startSave(true)
        }
        Row {
            visible: !panel.single
            spacing: Metrics.md
            PrimaryButton {
                objectName: "saveTogether"
                text: qsTr("Save together as one")
                symbol: "person.2"
                symbolFollowsText: true
                onClicked: panel.flow.startSave(true)
            }
            SecondaryButton {
                objectName: "saveSeparately"
                text: qsTr("Save each separately")
                symbol: "square.stack"
                symbolFollowsText: true
                anchors.verticalCenter: parent.verticalCenter
                onClicked: panel.flow.startSave(false)
            }
        }
        Text {
            visible: !panel.single
            width: parent.width
            text: qsTr("\u201CTogether\u201D is for one person who texted you from more than one number or email.")
            wrapMode: Text.Wrap
            color: AppPalette.inkMuted
            font: Metrics.font(Design.Regular, 13)
        }
    }
}
