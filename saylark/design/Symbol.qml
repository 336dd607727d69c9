import QtQuick
import Saylark

// A named symbol drawn with the icon font.
Text {
    property string name
    property real size: 16
    text: Symbols.glyph(name)
    font.family: Symbols.family
    font.pixelSize: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    Accessible.ignored: true
}
