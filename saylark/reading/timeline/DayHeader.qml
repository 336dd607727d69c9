import QtQuick
import Saylark.Design

// The date capsule above each day's messages.
Item {
    id: header
    property string text
    implicitHeight: capsule.height + 8
    implicitWidth: 600
    Accessible.role: Accessible.Heading
    Accessible.name: text
    Rectangle {
        id: capsule
        anchors.horizontalCenter: parent.horizontalCenter
        y: 4
        width: Math.min(label.implicitWidth + 24, header.width - 2 * Metrics.lg)
        height: label.implicitHeight + 12
        radius: height / 2
        color: Qt.alpha(AppPalette.surfaceRaised, 0.86)
        border.color: AppPalette.border
        border.width: 1
        Text {
            id: label
            anchors.centerIn: parent
            width: parent.width - 24
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            text: header.text
            textFormat: Text.PlainText
            color: AppPalette.inkSecondary
            font: Metrics.font(Design.Semibold, 13)
        }
    }
}
