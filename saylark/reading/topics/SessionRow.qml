import QtQuick
import QtQuick.Controls
import Saylark.Design

// One session in a topic's list: its day and size, and its headline message
// (the sender's name in the sender's colour, then the message), two lines at most.
AbstractButton {
    id: row
    objectName: "sessionRow"
    property string dayText
    property string sizeText
    property string headline  // styled text made from escaped parts
    property bool hasHeadline: false
    focusPolicy: Qt.StrongFocus
    topPadding: 6 + Metrics.sm
    bottomPadding: 6 + Metrics.sm
    leftPadding: Metrics.lg
    rightPadding: Metrics.lg
    Accessible.role: Accessible.Button
    Accessible.name: dayText + ", " + sizeText
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    background: Rectangle {
        color: row.down ? AppPalette.fill : AppPalette.surface
        border.color: row.visualFocus ? AppPalette.accent : "transparent"
        border.width: 2
        radius: 10
    }
    // An id here only builds the content with the control, not deferred; nothing is built twice.
    contentItem: Column { // qmllint disable deferred-property-id
        spacing: 4
        Item {
            width: parent.width
            height: Math.max(day.implicitHeight, size.implicitHeight)
            Text {
                id: day
                width: parent.width - size.implicitWidth - Metrics.sm
                anchors.verticalCenter: parent.verticalCenter
                text: row.dayText
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: AppPalette.ink
                font: Metrics.font(Design.Medium, 15)
            }
            Text {
                id: size
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: row.sizeText
                textFormat: Text.PlainText
                color: AppPalette.inkMuted
                font: Metrics.font(Design.Medium, 12)
            }
        }
        Text {
            objectName: "headline"
            width: parent.width
            visible: row.hasHeadline
            text: row.headline
            textFormat: Text.StyledText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font: Metrics.font(Design.Regular, 15)
        }
    }
}
