import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Saylark.Design
import Saylark.Services
import Saylark.Conversation

// The photo viewer: the best file of one attachment on black, decoded on a
// worker behind a busy indicator, with zoom and pan (each step springs into
// place), "Save a copy…", "Show in folder", who sent it and when, and, from
// the grid, "Show in conversation". Its buttons and the busy indicator sit on
// a dark translucent backing, so they read over any picture; a zoomed picture
// stays inside the rounded corners. One viewer per screen; `show` opens it
// for a message's attachment.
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
    // "file", "absent" (never saved here) or "refused" (not its own file).
    readonly property string fileState: info.fileState || "absent"
    readonly property real cornerRadius: 12
    readonly property alias zoomState: zoom

    parent: T.Overlay.overlay
    modal: true
    anchors.centerIn: parent
    width: Math.max(720, parent ? parent.width - 2 * Metrics.xl : 720)
    height: Math.max(560, parent ? parent.height - 2 * Metrics.xl : 560)
    padding: 0
    closePolicy: Popup.CloseOnEscape
    background: Rectangle { color: "black"; radius: viewer.cornerRadius }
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

        // A clip is square, so the picture is cut to the rounded corners in
        // bands: one as wide as the viewer that ends a corner's radius from
        // its top and bottom, and above and below it one band a pixel high
        // for each pixel of the radius, as wide as the corners' arcs allow at
        // its outer edge. Each band shows its own copy of the one decoded
        // picture (the copies share it), placed and zoomed as the picture is.
        Item {
            id: band
            objectName: "viewerBand"
            y: viewer.cornerRadius
            width: parent.width
            height: parent.height - 2 * viewer.cornerRadius
            clip: true
            Image {
                id: picture
                objectName: "viewerImage"
                y: -band.y
                width: stage.width
                height: stage.height
                asynchronous: true
                fillMode: Image.PreserveAspectFit
                source: viewer.opened && viewer.hasFile && viewer.conversation ? viewer.conversation.images.fullPicture(viewer.messageIndex, viewer.attachmentIndex) : ""
                scale: zoom.scale
                transform: Translate {
                    id: pan
                    x: zoom.offsetX
                    y: zoom.offsetY
                    Behavior on x { enabled: !drag.active; SpringAnimation { spring: 5; damping: 1; epsilon: 0.25 } }
                    Behavior on y { enabled: !drag.active; SpringAnimation { spring: 5; damping: 1; epsilon: 0.25 } }
                }
                Accessible.name: qsTr("Photo ") + (viewer.info.name || "")
                // A critically damped spring: no overshoot.
                Behavior on scale { enabled: !pinch.active; SpringAnimation { spring: 5; damping: 1; epsilon: 0.002 } }
            }
        }
        Repeater {
            objectName: "viewerCornerBands"
            model: 2 * Math.ceil(viewer.cornerRadius)
            Item {
                required property int index
                // Qt 6.4's linter reads ids outside a delegate as unqualified; these bindings must stay live.
                // qmllint disable unqualified
                readonly property real radius: viewer.cornerRadius
                // Bands 0, 1, … from the top edge down, then from the bottom edge up.
                readonly property int fromEdge: index % Math.ceil(radius)
                readonly property real inset: radius - Math.sqrt(Math.max(0, radius * radius - (radius - fromEdge) * (radius - fromEdge)))
                x: Math.ceil(inset)
                y: index < Math.ceil(radius) ? fromEdge : stage.height - fromEdge - 1
                width: Math.max(0, stage.width - 2 * Math.ceil(inset))
                height: 1
                clip: true
                visible: picture.status === Image.Ready
                Image {
                    x: -parent.x
                    y: -parent.y
                    width: stage.width
                    height: stage.height
                    fillMode: Image.PreserveAspectFit
                    // The picture's own decoded copy, once there is one.
                    source: picture.status === Image.Ready ? picture.source : ""
                    scale: picture.scale
                    transform: Translate { x: pan.x; y: pan.y }
                // qmllint enable unqualified
                }
            }
        }
        Backing {
            objectName: "viewerBusyBacking"
            anchors.centerIn: parent
            width: 64; height: 64
            radius: 16
            visible: busy.running
            BusyIndicator {
                id: busy
                objectName: "viewerBusy"
                anchors.centerIn: parent
                width: 40; height: 40
                running: picture.status === Image.Loading
                palette.dark: "white"
                palette.text: "white"
            }
        }
        Column {
            objectName: "iCloudNotice"
            anchors.centerIn: parent
            width: Math.min(parent.width - 2 * Metrics.xxl, 460)
            spacing: Metrics.md
            visible: picture.status !== Image.Loading && picture.status !== Image.Ready
            opacity: 0.85
            readonly property var texts: viewer.fileState === "refused"
                ? ["exclamationmark.triangle", qsTr("This file is not shown"),
                   qsTr("The file this attachment names is not the picture the message had, so saylark does not open it.")]
                : viewer.fileState === "file"
                ? ["photo", qsTr("This file cannot be shown here"),
                   qsTr("Save a copy or show it in its folder to open it with another program.")]
                : ["icloud", qsTr("This photo is still in iCloud"),
                   qsTr("Its file was not with the messages when this conversation was saved. Download the attachments on the device the messages came from, copy the Messages folder again with its Attachments folder, then save the conversation again in saylark.")]
            Symbol { anchors.horizontalCenter: parent.horizontalCenter; name: parent.texts[0]; size: 40; color: "white" }
            Text {
                objectName: "viewerNoticeTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: parent.texts[1]
                color: "white"
                font: Metrics.font(Design.Semibold, 17)
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: parent.texts[2]
                color: "white"
                font: Metrics.font(Design.Regular, 15)
            }
        }
        PinchHandler {
            id: pinch
            target: null
            onActiveScaleChanged: zoom.pinchChanged(activeScale)
            onActiveChanged: if (!active) zoom.pinchEnded()
        }
        DragHandler {
            id: drag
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
            id: closeButton
            objectName: "viewerClose"
            width: 44; height: 44
            Accessible.name: qsTr("Close")
            contentItem: Symbol { name: "xmark"; size: 17; color: "white" }
            background: Backing { radius: 22; pressed: closeButton.down }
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
                    implicitWidth: implicitContentWidth
                    implicitHeight: 28
                    Accessible.name: qsTr("Show in conversation")
                    contentItem: Row {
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
        background: Backing { radius: 22; pressed: pill.down }
    }
    // A dark translucent backing with a light rim: white on it reads over a
    // white picture as over a black one.
    component Backing: Rectangle {
        property bool pressed: false
        color: Qt.rgba(0.08, 0.08, 0.09, pressed ? 0.8 : 0.62)
        border.color: Qt.rgba(1, 1, 1, 0.24)
        border.width: 1
    }
}
