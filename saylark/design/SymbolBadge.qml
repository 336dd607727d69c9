import QtQuick
import Saylark.Design

// A symbol on a tinted rounded square; both grow with the text-size step
// unless `followsText` is false.
Rectangle {
    id: badge
    property string symbol
    property real size: 40
    property color tint: AppPalette.accent
    property bool followsText: true
    readonly property real side: size * (followsText ? DisplayPrefs.textFactor : 1)
    width: side
    height: side
    radius: side * 0.3
    color: Qt.alpha(tint, 0.13)
    Accessible.ignored: true
    Symbol { anchors.centerIn: parent; name: badge.symbol; size: badge.side * 0.42; followsText: false; color: badge.tint }
}
