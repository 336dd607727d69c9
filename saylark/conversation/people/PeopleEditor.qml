import QtCore
import QtQuick
import QtQuick.Controls
import Saylark.Design
import Saylark.Library
import Saylark.Conversation

// The "Photos & names" sheet: the other side's shown name and photo, and the
// user's. Names are stored on "Done"; a photo as soon as it is picked (made
// into an avatar on a worker, the avatar busy meanwhile) or removed. "Remove
// photo" is offered only for a photo the user chose. When the photo chooser
// closes the sheet takes the focus back, so Escape still closes it.
Rectangle {
    id: editor
    objectName: "peopleEditor"
    property ConversationModelType conversation
    signal closeRequested()
    // Wide enough for the own-name field's hint at every text size.
    implicitWidth: Math.max(480, hint.advanceWidth + myName.leftPadding + myName.rightPadding + 2 * Metrics.xl + 2)
    implicitHeight: content.implicitHeight + 2 * Metrics.xl
    color: "transparent"

    AvatarPicker { id: picker; conversation: editor.conversation; library: Library }

    // Fills the fields from the model each time the sheet opens.
    Component.onCompleted: {
        theirName.text = conversation ? conversation.title : ""
        myName.text = conversation ? conversation.customMeName : ""
    }

    function applyNames() {
        if (theirName.text !== conversation.title) conversation.setCustomTitleText(theirName.text, Library)
        const trimmed = myName.text.replace(/^[ \t]+|[ \t]+$/g, "")
        if (trimmed !== conversation.customMeName) conversation.setMeNameText(trimmed, Library)
        editor.closeRequested()
    }

    TextMetrics { id: hint; font: myName.font; text: myName.placeholderText }

    FileChooser {
        id: chooser
        objectName: "photoChooser"
        property bool forMe: false
        title: qsTr("Choose a photo")
        currentFolder: StandardPaths.writableLocation(StandardPaths.PicturesLocation)
        nameFilters: [qsTr("Pictures (*.jpg *.jpeg *.png *.heic *.heif *.webp *.gif *.tif *.tiff *.avif)")]
        onAccepted: { picker.pick(selectedFile, forMe); editor.forceActiveFocus() }
        onRejected: editor.forceActiveFocus()
    }

    Column {
        id: content
        x: Metrics.xl
        y: Metrics.xl
        width: parent.width - 2 * Metrics.xl
        spacing: Metrics.md

        Item {
            width: parent.width
            height: Math.max(heading.implicitHeight, done.implicitHeight)
            Text {
                id: heading
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Photos & names")
                color: AppPalette.ink
                font: Metrics.font(Design.Semibold, 17)
            }
            Button {
                id: done
                objectName: "editorDone"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Done")
                contentItem: Text { text: done.text; color: AppPalette.accent; font: Metrics.font(Design.Semibold, 17) }
                background: Item {}
                onClicked: editor.applyNames()
            }
        }

        Eyebrow { caption: editor.conversation && editor.conversation.isGroup ? qsTr("The group") : qsTr("Them"); color: AppPalette.inkMuted }
        PhotoRow {
            objectName: "themRow"
            name: editor.conversation ? editor.conversation.title : ""
            photo: editor.conversation ? editor.conversation.images.themPhoto : ""
            removable: editor.conversation ? editor.conversation.themPhotoRemovable : false
            busy: picker.themBusy
            isMe: false
            onPickRequested: editor.choosePhoto(false)
            onRemoveRequested: editor.removePhoto(false)
        }
        TextField {
            id: theirName
            objectName: "theirName"
            width: parent.width
            placeholderText: qsTr("Their name")
            font: Metrics.font(Design.Regular, 17)
            color: AppPalette.ink
            placeholderTextColor: AppPalette.inkMuted
            background: Rectangle { radius: 10; color: AppPalette.fill; border.color: theirName.activeFocus ? AppPalette.accent : AppPalette.border }
        }

        Eyebrow { caption: qsTr("You"); color: AppPalette.inkMuted }
        PhotoRow {
            objectName: "meRow"
            name: editor.conversation ? editor.conversation.meName : ""
            photo: editor.conversation ? editor.conversation.images.mePhoto : ""
            removable: editor.conversation ? editor.conversation.hasMePhoto : false
            busy: picker.meBusy
            isMe: true
            onPickRequested: editor.choosePhoto(true)
            onRemoveRequested: editor.removePhoto(true)
        }
        TextField {
            id: myName
            objectName: "myName"
            width: parent.width
            placeholderText: qsTr("Your name (shown instead of “Me”)")
            font: Metrics.font(Design.Regular, 17)
            color: AppPalette.ink
            placeholderTextColor: AppPalette.inkMuted
            background: Rectangle { radius: 10; color: AppPalette.fill; border.color: myName.activeFocus ? AppPalette.accent : AppPalette.border }
        }
    }

    // The photo chooser for the user's side or theirs, and removing a side's photo.
    function choosePhoto(forMe) {
        chooser.forMe = forMe
        chooser.open()
    }
    function removePhoto(forMe) { editor.conversation.removePhoto(forMe, Library) }

    // One side's avatar with "Add a photo" or "Change photo" and "Remove photo".
    component PhotoRow: Row {
        id: row
        property string name
        property url photo
        property bool isMe
        property bool removable
        property bool busy
        readonly property bool hasPhoto: String(photo) !== ""
        signal pickRequested()
        signal removeRequested()
        spacing: Metrics.lg
        topPadding: Metrics.xs
        bottomPadding: Metrics.xs
        Avatar {
            size: 64
            name: row.name
            source: row.photo
            isMe: row.isMe
            anchors.verticalCenter: parent.verticalCenter
            Rectangle {
                objectName: row.objectName + "Busy"
                anchors.fill: parent
                radius: width / 2
                visible: row.busy
                color: Qt.rgba(0, 0, 0, 0.45)
                Accessible.name: qsTr("Making the photo")
                BusyIndicator { anchors.centerIn: parent; width: 36; height: 36; running: parent.visible; palette.dark: "white" }
            }
        }
        Column {
            spacing: Metrics.sm
            anchors.verticalCenter: parent.verticalCenter
            LinkButton {
                objectName: row.objectName + "Pick"
                symbol: "photo"
                text: row.hasPhoto ? qsTr("Change photo") : qsTr("Add a photo")
                enabled: !row.busy
                onClicked: row.pickRequested()
            }
            LinkButton {
                objectName: row.objectName + "Remove"
                visible: row.removable
                enabled: !row.busy
                symbol: "trash"
                tint: "#D64545"
                text: qsTr("Remove photo")
                onClicked: row.removeRequested()
            }
        }
    }
    component LinkButton: AbstractButton {
        id: link
        property string symbol
        property color tint: AppPalette.accent
        implicitHeight: 28
        implicitWidth: implicitContentWidth
        Accessible.name: text
        contentItem: Row {
            spacing: Metrics.xs + 2
            Symbol { name: link.symbol; size: 16; color: link.tint; anchors.verticalCenter: parent.verticalCenter }
            Text { text: link.text; color: link.tint; font: Metrics.font(Design.Medium, 15); anchors.verticalCenter: parent.verticalCenter }
        }
        opacity: !enabled ? 0.45 : down ? 0.7 : 1
    }
}
