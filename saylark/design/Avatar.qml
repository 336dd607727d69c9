import QtQuick
import Saylark.Design

// A round picture of a person: the photo when it can be read, otherwise the
// name's initials on a gradient (accent for the user, the tint, or grey).
// `size` is its side at the standard text step; it grows with the text as
// the names beside it do (its width and height are the side shown).
Item {
    id: avatar
    property string name
    property string photoPath
    // When the photo file last changed: an edited photo is read again, an
    // unchanged one comes from the image cache.
    property string photoVersion
    // A round picture from an image provider (the open conversation's); wins over photoPath.
    property url source
    property real size: 48
    property bool followsText: true
    readonly property real side: size * (followsText ? DisplayPrefs.textFactor : 1)
    property bool isMe: false
    property color tint: "transparent"
    readonly property bool showsPhoto: photo.status === Image.Ready
    width: side
    height: side
    Accessible.name: name

    // A circle turned by -45 degrees turns its top-to-bottom gradient into one
    // from the top-leading to the bottom-trailing corner.
    Rectangle {
        objectName: "avatarGradient"
        anchors.fill: parent
        radius: width / 2
        rotation: -45
        visible: !avatar.showsPhoto
        gradient: Gradient {
            GradientStop { position: 0; color: avatar.isMe ? "#3E68DE" : (avatar.tint.a > 0 ? avatar.tint : "#8A94AC") }
            GradientStop { position: 1; color: avatar.isMe ? "#5B7CFA" : (avatar.tint.a > 0 ? Qt.alpha(avatar.tint, 0.78) : "#6F7890") }
        }
    }
    Text {
        objectName: "avatarInitials"
        anchors.centerIn: parent
        visible: !avatar.showsPhoto
        text: Design.initials(avatar.name)
        color: "white"
        // Sized by the circle, not by the text-size step, so the letters stay inside it.
        font.family: Design.appFont(Design.Semibold, 13).family
        font.weight: Font.DemiBold
        font.pixelSize: Math.round(avatar.side * 0.38)
    }
    // A library photo (a file the "brand" provider reads on any thread) is
    // read and decoded off the window's thread: a list of people shows their
    // initials at once and each photo as it is ready, and kept in the image
    // cache under its version, so a row made again shows it at once. The
    // other providers' photos load as those providers do.
    Image {
        id: photo
        objectName: "avatarPhoto"
        readonly property bool fromLibrary: String(avatar.source) === "" && avatar.photoPath !== ""
        anchors.fill: parent
        source: String(avatar.source) !== "" ? avatar.source
                : fromLibrary ? "image://brand/photo/" + (avatar.photoVersion || "0") + "/" + encodeURIComponent(avatar.photoPath) : ""
        asynchronous: fromLibrary
        cache: fromLibrary
        // Qt 6.4's linter does not convert a size to a whole-pixel one as the
        // engine does; both sides set at once load the picture once.
        sourceSize: Qt.size(avatar.side * 2, avatar.side * 2) // qmllint disable type
    }
    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: "transparent"
        border.color: Qt.alpha(AppPalette.border, 0.6)
        border.width: 0.5
    }
}
