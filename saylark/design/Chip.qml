import QtQuick
import Saylark.Design

// A capsule label: white on the tint (or accent) when selected, otherwise tinted text.
Rectangle {
    id: chip
    property string text
    property string symbol
    property bool selected: false
    property color tint: "transparent"
    readonly property bool tinted: tint.a > 0
    readonly property color foreground: selected ? "white" : (tinted ? tint : AppPalette.inkSecondary)
    implicitHeight: Math.max(34, row.implicitHeight)
    implicitWidth: row.implicitWidth + 24
    width: implicitWidth
    height: implicitHeight
    radius: height / 2
    color: selected ? (tinted ? tint : AppPalette.accentFixed) : (tinted ? Qt.alpha(tint, 0.12) : AppPalette.surface)
    // A chip that takes the keyboard focus shows it with an accent ring.
    border.width: activeFocus ? 2 : 1
    border.color: activeFocus ? AppPalette.accent : selected ? "transparent" : (tinted ? Qt.alpha(tint, 0.35) : AppPalette.border)
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        Symbol { visible: chip.symbol !== ""; name: chip.symbol; size: 12; color: chip.foreground; anchors.verticalCenter: parent.verticalCenter }
        Text {
            text: chip.text
            font: Metrics.font(Design.Medium, 14)
            color: chip.foreground
            maximumLineCount: 1
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
