import QtQuick
import Saylark

// Shown while the selected conversation is being read (or could not be).
Item {
    objectName: "openingView"
    property string title
    Column {
        anchors.centerIn: parent
        spacing: Metrics.sm
        Text { anchors.horizontalCenter: parent.horizontalCenter; text: parent.parent.title; color: AppPalette.ink; font: Metrics.font(Design.Semibold, 20) }
        Text { anchors.horizontalCenter: parent.horizontalCenter; text: qsTr("Opening\u2026"); color: AppPalette.inkMuted; font: Metrics.font(Design.Regular, 14) }
    }
}
