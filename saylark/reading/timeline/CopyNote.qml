import QtQuick
import Saylark.Design

// The short note that confirms a copy, over the top of the timeline; it
// slides in from the top edge and fades.
Item {
    id: note
    property string text
    readonly property bool shown: text !== ""
    property string shownText
    onTextChanged: if (text !== "") shownText = text
    width: capsule.width
    height: capsule.height
    Rectangle {
        id: capsule
        objectName: "copyNote"
        width: label.implicitWidth + 32
        height: label.implicitHeight + 24
        radius: height / 2
        color: Qt.alpha(AppPalette.ink, 0.88)
        opacity: note.shown ? 1 : 0
        y: note.shown ? 0 : -56 - height
        Behavior on y { NumberAnimation { duration: 350; easing.type: Easing.OutCubic } }
        Behavior on opacity { NumberAnimation { duration: 300; easing.type: Easing.OutQuad } }
        Row {
            id: label
            anchors.centerIn: parent
            spacing: Metrics.sm
            Symbol { name: "checkmark.circle.fill"; size: 16; color: "white"; anchors.verticalCenter: parent.verticalCenter }
            Text {
                text: note.shownText
                textFormat: Text.PlainText
                color: "white"
                font: Metrics.font(Design.Medium, 15)
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
