import QtQuick
import QtQuick.Controls
import Saylark.Design
import Saylark.Conversation
import Saylark.Reading

// One attachment in a bubble column: its preview in a fixed 240 × 240 box
// (a tap opens the photo viewer), or, when it has no picture, a file card
// that opens the file when that is safe. Which form is decided from the
// stored names and the files on disk, never from decoding, so the row's
// height is known when it is made; a picture that fails to decode leaves a
// placeholder of the same size.
Item {
    id: view
    required property attachmentFacts attachment
    property ConversationModelType conversation
    property int message: -1
    property bool fromMe: false
    property real maxWidth: 280
    // What lies behind the row, for the picture's round corners.
    property color behind: AppPalette.background
    signal photoTapped(int attachment)
    signal fileTapped(int attachment)
    readonly property bool preview: attachment.picture
    width: preview ? 240 : Math.min(280, maxWidth)
    height: preview ? 240 : card.height

    Item {
        anchors.fill: parent
        visible: view.preview
        Accessible.role: Accessible.Graphic
        Accessible.name: "Photo " + view.attachment.name
        Rectangle {
            id: placeholder
            anchors.fill: parent
            radius: 16
            color: AppPalette.fill
        }
        Image {
            id: image
            anchors.fill: parent
            asynchronous: true
            fillMode: Image.PreserveAspectCrop
            sourceSize.width: 480; sourceSize.height: 480
            source: view.attachment.previewUrl
        }
        BubbleShape {
            anchors.fill: parent
            topLeftRadius: 16; topRightRadius: 16; bottomLeftRadius: 16; bottomRightRadius: 16
            outside: true
            color: view.behind
        }
        BubbleShape {
            anchors.fill: parent
            topLeftRadius: 16; topRightRadius: 16; bottomLeftRadius: 16; bottomRightRadius: 16
            borderColor: AppPalette.border
            borderWidth: 0.5
        }
        Rectangle {
            anchors { right: parent.right; bottom: parent.bottom; margins: 8 }
            width: 23; height: 23; radius: 11.5
            color: Qt.rgba(0, 0, 0, 0.35)
            Symbol { anchors.centerIn: parent; name: "arrow.up.left.and.arrow.down.right"; size: 11; followsText: false; color: "white" }  // on the picture, which keeps its size
        }
        TapHandler { onTapped: view.photoTapped(view.attachment.index) }
    }

    Rectangle {
        id: card
        objectName: "fileCard"
        visible: !view.preview
        width: parent.width
        height: cardRow.implicitHeight + 20
        radius: 14
        color: AppPalette.surface
        border.color: AppPalette.border
        border.width: 1
        Row {
            id: cardRow
            x: 10; y: 10
            spacing: Metrics.md
            Rectangle {
                id: kindBox
                width: 36 * DisplayPrefs.textFactor; height: width; radius: 10
                color: AppPalette.accentSoft
                anchors.verticalCenter: parent.verticalCenter
                Symbol { anchors.centerIn: parent; name: view.attachment.symbol; size: 18; color: AppPalette.accent }
            }
            Column {
                spacing: 2
                width: card.width - 20 - kindBox.width - Metrics.md
                anchors.verticalCenter: parent.verticalCenter
                Text {
                    width: parent.width
                    text: view.attachment.name
                    textFormat: Text.PlainText
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                    color: AppPalette.ink
                    font: Metrics.font(Design.Medium, 15)
                }
                Text {
                    width: parent.width
                    text: view.attachment.details
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: AppPalette.inkMuted
                    font: Metrics.font(Design.Medium, 12)
                }
            }
        }
        // The shared tooltip takes its text when it is asked to show, so the
        // text is set first and the tooltip shown after it.
        property string tip
        property bool tipShown: false
        HoverHandler {
            id: hover
            onHoveredChanged: {
                if (hovered) card.tip = RowData.attachmentTooltip(view.conversation, view.message, view.attachment.index)
                card.tipShown = hovered && card.tip !== ""
            }
        }
        ToolTip.text: tip
        ToolTip.visible: tipShown && !view.preview
        ToolTip.delay: 600
        TapHandler { onTapped: view.fileTapped(view.attachment.index) }
    }
}
