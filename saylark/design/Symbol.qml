import QtQuick
import Saylark.Design

// A named symbol drawn with the icon font. It grows and shrinks with the
// text-size step, as the words beside it do; `followsText: false` keeps
// `size` for the few symbols that stand in a frame of fixed size.
Text {
    property string name
    property real size: 16
    property bool followsText: true
    text: Symbols.glyph(name)
    font.family: Symbols.family
    font.pixelSize: size * (followsText ? DisplayPrefs.textFactor : 1)
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    Accessible.ignored: true
}
