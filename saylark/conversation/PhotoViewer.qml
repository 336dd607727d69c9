import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Saylark
import SaylarkApp

// The photo viewer: the best file of one attachment on black, decoded on a
// worker behind a busy indicator, with zoom and pan, "Save a copy…", "Show in
// folder", who sent it and when, and, from the grid, "Show in conversation".
// One viewer per screen; `show` opens it for a message's attachment.
Popup {
    id: viewer
    objectName: "photoViewer"
    property ConversationModelType conversation
    property int messageIndex: -1
    property int attachmentIndex: -1
    property bool offersConversation: false
    signal showInConversation(int message)
    readonly property var info: conversation && messageIndex >= 0 ? conversation.viewerInfo(messageIndex, attachmentIndex) : ({})
    readonly property bool hasFile: info.filePath !== undefined && info.filePath !== ""
    readonly property alias zoomState: zoom

    parent: T.Overlay.overlay
    modal: true
    anchors.centerIn: parent
    width: Math.max(720, parent ? parent.width - 2 * Metrics.xl : 720)
    height: Math.max(560, parent ? parent.height - 2 * Metrics.xl : 560)
    padding: 0
    closePolicy: Popup.CloseOnEscape
    background: Rectangle { color: "black"; radius: 12 }
    onOpened: { zoom.reset(); stage.forceActiveFocus() }
    onClosed: { messageIndex = -1; note.text = "" }

    function show(message, attachment, fromGrid) {
        messageIndex = message
        attachmentIndex = attachment
        offersConversation = fromGrid
        open()
    }

    PhotoZoomState { id: zoom }

    Item {
        id: stage
        anchors.fill: parent
        clip: true
        focus: true
        Keys.onPressed: event => {
            const step = 40
            if (event.key === Qt.Key_Plus || event.key === Qt.Key_Equal) zoom.stepBy(1.25)
            else if (event.key === Qt.Key_Minus) zoom.stepBy(0.8)
            else if (event.key === Qt.Key_0) zoom.reset()
            else if (zoom.zoomed && event.key === Qt.Key_Left) zoom.nudge(step, 0)
            else if (zoom.zoomed && event.key === Qt.Key_Right) zoom.nudge(-step, 0)
            else if (zoom.zoomed && event.key === Qt.Key_Up) zoom.nudge(0, step)
            else if (zoom.zoomed && event.key === Qt.Key_Down) zoom.nudge(0, -step)
            else return
            event.accepted = true
        }

        Image {
            id: picture
            objectName: "viewerImage"
            anchors.fill: parent
            asynchronous: true
            cache: false
            fillMode: Image.PreserveAspectFit
            source: viewer.opened && viewer.hasFile && viewer.conversation ? viewer.conversation.images.fullPicture(viewer.messageIndex, viewer.attachmentIndex) : ""
            scale: zoom.scale
            transform: Translate { x: zoom.offsetX; y: zoom.offsetY }
            Accessible.name: qsTr("Photo ") + (viewer.info.name || "")
        }
        BusyIndicator {
            objectName: "viewerBusy"
            anchors.centerIn: parent
            running: picture.status === Image.Loading
            visible: running
        }
        Column {
            objectName: "iCloudNotice"
            anchors.centerIn: parent
            width: Math.min(parent.width - 2 * Metrics.xxl, 460)
            spacing: Metrics.md
            visible: picture.status !== Image.Loading && picture.status !== Image.Ready
            opacity: 0.85
            Symbol { anchors.horizontalCenter: parent.horizontalCenter; name: "icloud"; size: 40; color: "white" }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: qsTr("This photo is still in iCloud")
                color: "white"
                font: Metrics.font(Design.Semibold, 17)
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: qsTr("Open the conversation in Messages on your Mac, download its attachments, then save it again in saylark.")
                color: "white"
                font: Metrics.font(Design.Regular, 15)
            }
        }
        PinchHandler {
            target: null
            onActiveScaleChanged: zoom.pinchChanged(activeScale)
            onActiveChanged: if (!active) zoom.pinchEnded()
        }
        DragHandler {
            target: null
            dragThreshold: 10
            onTranslationChanged: zoom.dragChanged(translation.x, translation.y)
            onActiveChanged: if (!active) zoom.dragEnded()
        }
        TapHandler { onDoubleTapped: zoom.toggle() }
        WheelHandler {
            acceptedModifiers: Qt.ControlModifier
            onWheel: event => zoom.stepBy(Math.pow(1.25, event.angleDelta.y / 120))
        }
    }

    // The top bar: close, and the file's actions when there is a file.
    Row {
        x: Metrics.lg
        y: Metrics.md
        width: parent.width - 2 * Metrics.lg
        spacing: Metrics.md
        layoutDirection: Qt.LeftToRight
        RoundButton {
            objectName: "viewerClose"
            width: 44; height: 44
            Accessible.name: qsTr("Close")
            contentItem: Symbol { name: "xmark"; size: 17; color: "white" }
            background: Rectangle { radius: 22; color: Qt.rgba(1, 1, 1, parent.down ? 0.3 : 0.18) }
            onClicked: viewer.close()
        }
        Item { width: parent.width - 44 - (fileActions.visible ? fileActions.width + Metrics.md : 0) - Metrics.md; height: 1 }
        Row {
            id: fileActions
            visible: viewer.hasFile
            spacing: Metrics.md
            Pill {
                objectName: "viewerSaveCopy"
                symbol: "square.and.arrow.down"
                text: qsTr("Save a copy…")
                onClicked: saveDialog.open()
            }
            Pill {
                objectName: "viewerShowInFolder"
                symbol: "folder"
                text: qsTr("Show in folder")
                onClicked: Reveal.reveal(viewer.info.filePath)
            }
        }
    }

    // The caption: who sent it and when, the text, the file line.
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: caption.implicitHeight + 2 * Metrics.lg
        radius: 12
        gradient: Gradient {
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.75) }
        }
        Column {
            id: caption
            x: Metrics.lg
            y: Metrics.lg
            width: parent.width - 2 * Metrics.lg
            spacing: 6
            Row {
                spacing: Metrics.sm
                Avatar {
                    size: 28
                    name: viewer.info.sender || ""
                    source: viewer.info.senderPhoto || ""
                    isMe: viewer.info.fromMe || false
                    tint: viewer.info.senderColor || "transparent"
                    anchors.verticalCenter: parent.verticalCenter
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    Text { text: viewer.info.sender || ""; textFormat: Text.PlainText; color: "white"; font: Metrics.font(Design.Semibold, 15) }
                    Text { text: viewer.info.dateTime || ""; color: Qt.rgba(1, 1, 1, 0.7); font: Metrics.font(Design.Regular, 13) }
                }
            }
            Text {
                width: parent.width
                visible: text !== ""
                text: viewer.info.text || ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                color: Qt.rgba(1, 1, 1, 0.9)
                font: Metrics.font(Design.Regular, 15)
            }
            Item {
                width: parent.width
                height: Math.max(fileLine.implicitHeight, toConversation.visible ? toConversation.implicitHeight : 0)
                Text {
                    id: fileLine
                    objectName: "viewerFileLine"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - (toConversation.visible ? toConversation.width + Metrics.md : 0)
                    elide: Text.ElideMiddle
                    text: viewer.info.fileLine || ""
                    textFormat: Text.PlainText
                    color: Qt.rgba(1, 1, 1, 0.6)
                    font: Metrics.font(Design.Medium, 12)
                }
                AbstractButton {
                    id: toConversation
                    objectName: "viewerShowInConversation"
                    visible: viewer.offersConversation
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    implicitWidth: convRow.implicitWidth
                    implicitHeight: 28
                    Accessible.name: qsTr("Show in conversation")
                    contentItem: Row {
                        id: convRow
                        spacing: Metrics.xs + 2
                        Symbol { name: "text.bubble"; size: 16; color: "white"; anchors.verticalCenter: parent.verticalCenter }
                        Text { text: qsTr("Show in conversation"); color: "white"; font: Metrics.font(Design.Semibold, 14); anchors.verticalCenter: parent.verticalCenter }
                    }
                    onClicked: {
                        const message = viewer.messageIndex
                        viewer.close()
                        viewer.showInConversation(message)
                    }
                }
            }
            Text {
                id: note
                objectName: "viewerNote"
                visible: text !== ""
                color: "white"
                font: Metrics.font(Design.Medium, 13)
            }
        }
    }

    FileChooser {
        id: saveDialog
        objectName: "saveCopyDialog"
        saving: true
        title: qsTr("Save a copy")
        acceptLabel: qsTr("Save")
        selectedFile: FileChoice.urlOf(viewer.info.name || "photo")
        defaultSuffix: FileChoice.suffixOf(viewer.info.name || "")
        onAccepted: {
            const error = FileCopy.saveCopy(viewer.info.filePath, selectedFile)
            note.text = error === "" ? qsTr("Saved a copy") : error
        }
    }

    component Pill: AbstractButton {
        id: pill
        property string symbol
        implicitHeight: 44
        horizontalPadding: Metrics.lg
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        Accessible.name: text
        contentItem: Row {
            spacing: Metrics.xs + 2
            Symbol { name: pill.symbol; size: 17; color: "white"; anchors.verticalCenter: parent.verticalCenter }
            Text { text: pill.text; color: "white"; font: Metrics.font(Design.Semibold, 15); anchors.verticalCenter: parent.verticalCenter }
        }
        background: Rectangle { radius: 22; color: Qt.rgba(1, 1, 1, pill.down ? 0.3 : 0.18) }
    }
}
