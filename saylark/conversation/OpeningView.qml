import QtQuick
import QtQuick.Controls
import Saylark.Design

// Shown while the selected conversation is being read (or could not be): a
// large progress indicator over "Opening <title>…".
Rectangle {
    id: opening
    color: AppPalette.background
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
            palette.dark: AppPalette.accentFixed  // the Basic style draws its dots in this colour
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
            font: Metrics.font(Design.Semibold, 17)
        }
    }
}
