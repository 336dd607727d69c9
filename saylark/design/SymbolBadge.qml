import QtQuick
import Saylark

// A symbol on a tinted rounded square.
Rectangle {
    property string symbol
    property real size: 40
    property color tint: AppPalette.accent
    width: size
    height: size
    radius: size * 0.3
    color: Qt.alpha(tint, 0.13)
    Accessible.ignored: true
    Symbol { anchors.centerIn: parent; name: parent.symbol; size: parent.size * 0.42; color: parent.tint }
}
