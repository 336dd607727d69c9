import QtQuick
import QtQuick.Controls.Basic
import Saylark

// Shown while the selected conversation is being read (or could not be): a
// large progress indicator over "Opening <title>…".
Item {
    id: opening
    objectName: "openingView"
    property string title
    Column {
        anchors.centerIn: parent
        spacing: Metrics.lg
        BusyIndicator {
            objectName: "openingProgress"
            anchors.horizontalCenter: parent.horizontalCenter
            implicitWidth: 64
            implicitHeight: 64
            running: opening.visible
        }
        Text {
            objectName: "openingText"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, opening.width - 2 * Metrics.xxxl)
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideMiddle
            textFormat: Text.PlainText
            text: qsTr("Opening %1\u2026").arg(opening.title)
            color: AppPalette.inkSecondary
            font: Metrics.font(Design.Medium, 15)
        }
    }
}
