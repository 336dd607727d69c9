import QtQuick
import Saylark.Design

// A small upper-case caption over a section.
Text {
    property string caption
    text: Design.upperCased(caption)
    font: {
        const f = Metrics.font(Design.Semibold, 11)
        f.letterSpacing = 1.4
        return f
    }
    Accessible.role: Accessible.Heading
}
