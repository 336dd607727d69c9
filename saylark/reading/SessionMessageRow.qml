import QtQuick
import Saylark

// One message of a session page, drawn as the conversation's reading style
// draws it: transcript rows in the transcript style, bubbles otherwise.
Loader {
    id: row
    objectName: "sessionMessageRow"
    property ConversationModelType conversation
    property int index: -1
    property bool highlighted: false
    property bool transcript: false
    property string senderName
    property string previewText
    readonly property string kind: transcript ? "transcript" : "bubble"
    sourceComponent: transcript ? transcriptRow : bubbleRow

    Component {
        id: bubbleRow
        Rectangle {
            objectName: "bubbleRow"
            width: row.width
            height: bubbleText.implicitHeight + 2 * Metrics.sm
            color: row.highlighted ? AppPalette.highlight : "transparent"
            Text {
                id: bubbleText
                x: Metrics.lg
                y: Metrics.sm
                width: parent.width - 2 * Metrics.lg
                text: row.senderName + ": " + row.previewText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: AppPalette.ink
                font: Metrics.font(Design.Regular, 15)
            }
        }
    }
    Component {
        id: transcriptRow
        Rectangle {
            objectName: "transcriptRow"
            width: row.width
            height: transcriptText.implicitHeight + 2 * Metrics.xs
            color: row.highlighted ? AppPalette.highlight : "transparent"
            Text {
                id: transcriptText
                x: Metrics.lg
                y: Metrics.xs
                width: parent.width - 2 * Metrics.lg
                text: row.senderName + "  " + row.previewText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: AppPalette.ink
                font: Metrics.font(Design.Regular, 14)
            }
        }
    }
}
