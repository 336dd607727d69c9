import QtQuick
import QtQuick.Controls.Basic
import Saylark

// The filled main action of a screen.
Button {
    id: button
    property color color: AppPalette.accentFixed
    property string symbol
    implicitHeight: 56
    leftPadding: Metrics.xl
    rightPadding: Metrics.xl
    scale: down ? 0.985 : 1
    Behavior on scale { NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }
    contentItem: Row {
        spacing: Metrics.sm
        anchors.centerIn: parent
        Symbol { visible: button.symbol !== ""; name: button.symbol; size: 20; color: "white"; anchors.verticalCenter: parent.verticalCenter }
        Text { text: button.text; color: "white"; font: Metrics.font(Design.Semibold, 17); anchors.verticalCenter: parent.verticalCenter }
    }
    background: Rectangle {
        radius: 16
        color: button.color
        opacity: button.down ? 0.82 : 1
        Behavior on opacity { NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }
    }
}
