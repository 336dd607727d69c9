import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Saylark.Design
import Saylark.Conversation

// "Send to iPhone": packs the conversation into one file, with the full-size
// photos or with the previews only, and shows it in the file manager. The
// label shows the progress and then the outcome; while packing the button
// keeps the width of its widest progress text, so it does not change with
// every percentage.
Button {
    id: button
    objectName: "sendButton"
    property ConversationModelType conversation
    readonly property alias sender: send
    readonly property alias choice: choice
    enabled: !send.busy
    leftPadding: Metrics.lg
    rightPadding: Metrics.lg
    text: send.label
    ToolTip.visible: hovered
    ToolTip.delay: 600
    ToolTip.text: qsTr("Makes one saylark file of this conversation and shows it in your file manager. Copy it to your iPhone by cable or a sync tool and open it in saylark there.")
    Accessible.name: send.label

    SendToiPhone {
        id: send
        conversation: button.conversation
        onReadyChanged: if (ready && button.asking) choice.open()
    }
    property bool asking: false

    // The label wraps when the button is given less than its natural width.
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: Math.max(44, implicitContentHeight + topPadding + bottomPadding)
    topPadding: Metrics.sm
    bottomPadding: Metrics.sm
    TextMetrics { id: widest; font: label.font; text: send.widestWorking }
    // An id here only builds the content with the control, not deferred; nothing is built twice.
    contentItem: Item { // qmllint disable deferred-property-id
        implicitWidth: icon.width + Metrics.sm + (send.busy ? Math.max(label.implicitWidth, Math.ceil(widest.advanceWidth)) : label.implicitWidth)
        implicitHeight: Math.max(icon.height, label.height)
        Symbol { id: icon; name: "iphone.and.arrow.forward"; size: 18; color: AppPalette.accent; anchors.verticalCenter: parent.verticalCenter }
        Text {
            id: label
            objectName: "sendLabel"
            x: icon.width + Metrics.sm
            width: parent.width - x
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: AppPalette.accent
            font: Metrics.font(Design.Semibold, 15)
        }
    }
    background: Rectangle { radius: 14; color: AppPalette.accentSoft; opacity: button.enabled ? (button.down ? 0.7 : 1) : 0.6 }

    onClicked: {
        asking = true
        send.prepare()
    }

    Dialog {
        id: choice
        objectName: "sendChoice"
        parent: T.Overlay.overlay
        anchors.centerIn: parent
        modal: true
        // Wide enough for the choices' labels at every text size.
        width: Math.min(Math.max(480, fullSize.implicitWidth + leftPadding + rightPadding,
                                 previews.implicitWidth + leftPadding + rightPadding),
                        parent ? parent.width - 2 * Metrics.xxl : 480)
        padding: Metrics.xl
        onClosed: button.asking = false
        background: Rectangle { radius: Metrics.cardRadius; color: AppPalette.surfaceRaised; border.color: AppPalette.border }
        // An id here only builds the content with the control, not deferred; nothing is built twice.
        contentItem: Column { // qmllint disable deferred-property-id
            spacing: Metrics.md
            Text {
                width: parent.width
                text: qsTr("Send to iPhone")
                color: AppPalette.ink
                font: Metrics.font(Design.Semibold, 17)
            }
            Text {
                width: parent.width
                wrapMode: Text.Wrap
                text: qsTr("Full-size keeps the real photos, so you can enlarge and save them on your iPhone. Previews make a much smaller file.")
                color: AppPalette.inkSecondary
                font: Metrics.font(Design.Regular, 13)
            }
            Item { width: 1; height: Metrics.xs }
            PrimaryButton {
                id: fullSize
                objectName: "sendFullSize"
                visible: send.hasFullSize
                width: parent.width
                text: send.fullSizeText
                onClicked: { choice.close(); send.makePack(true) }
            }
            SecondaryButton {
                id: previews
                objectName: "sendPreviews"
                width: parent.width
                text: send.previewsText
                onClicked: { choice.close(); send.makePack(false) }
            }
            Button {
                id: cancel
                objectName: "sendCancel"
                width: parent.width
                text: qsTr("Cancel")
                flat: true
                contentItem: Text {
                    text: cancel.text
                    color: AppPalette.inkSecondary
                    font: Metrics.font(Design.Medium, 15)
                    horizontalAlignment: Text.AlignHCenter
                }
                background: Item {}
                onClicked: choice.close()
            }
        }
    }
}
