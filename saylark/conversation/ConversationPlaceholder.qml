import QtQuick
import Saylark

// Stands where the conversation screen will be: the open conversation's
// title, message count and date range.
Item {
    objectName: "conversationPlaceholder"
    property ConversationModelType model
    Column {
        anchors.centerIn: parent
        spacing: Metrics.sm
        width: Math.min(parent.width - 2 * Metrics.xxxl, 560)
        Eyebrow { caption: qsTr("Conversation"); color: AppPalette.accentBright }
        Text { width: parent.width; wrapMode: Text.Wrap; text: model ? model.title : ""; color: AppPalette.ink; font: Metrics.font(Design.Display, 28) }
        Text {
            text: model ? Design.messageCountText(model.messageCount) + (model.dateRangeText !== "" ? " \u00B7 " + model.dateRangeText : "") : ""
            color: AppPalette.inkSecondary
            font: Metrics.font(Design.Regular, 15)
        }
        Text {
            width: parent.width
            wrapMode: Text.Wrap
            text: qsTr("The conversation screen is not built yet; this is where it will show.")
            color: AppPalette.inkMuted
            font: Metrics.font(Design.Regular, 13)
        }
    }
}
