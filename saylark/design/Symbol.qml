import QtQuick
import Saylark

// A named symbol drawn with the icon font. With `followsText` it grows and
// shrinks with the text-size step, as the words beside it do.
Text {
    property string name
    property real size: 16
    property bool followsText: false
    text: Symbols.glyph(name)
    font.family: Symbols.family
    font.pixelSize: size * (followsText ? DisplayPrefs.textFactor : 1)
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    Accessible.ignored: true
}
