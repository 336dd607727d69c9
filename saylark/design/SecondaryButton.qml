import QtQuick
import QtQuick.Controls.Basic
import Saylark

// The quieter second action.
Button {
    id: button
    implicitHeight: 52
    leftPadding: Metrics.xl
    rightPadding: Metrics.xl
    contentItem: Text {
        text: button.text
        color: AppPalette.accent
        font: Metrics.font(Design.Semibold, 17)
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle { radius: 16; color: AppPalette.accentSoft; opacity: button.down ? 0.7 : 1 }
}
