import QtQuick
import Saylark.Design

// Up to four reaction glyphs in overlapping round badges; the accessible
// name names every reaction.
Row {
    id: badges
    required property list<string> glyphs
    property string accessibleText
    spacing: -4
    Accessible.role: Accessible.StaticText
    Accessible.name: accessibleText
    Repeater {
        model: badges.glyphs
        Rectangle {
            required property string modelData
            width: 28; height: 28
            radius: 14
            color: AppPalette.surfaceRaised
            border.color: AppPalette.border
            border.width: 1
            Text {
                anchors.centerIn: parent
                text: parent.modelData
                textFormat: Text.PlainText
                // A glyph without colour of its own is drawn in the theme's ink.
                color: AppPalette.ink
                font.pixelSize: 15
                Accessible.ignored: true
            }
        }
    }
}
