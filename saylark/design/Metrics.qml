pragma Singleton
import QtQuick
import Saylark.Design

// Spacing and radius constants, and the font helper for bindings: reading the
// text-size step here makes every binding that calls font() update with it.
QtObject {
    readonly property real xs: 4
    readonly property real sm: 8
    readonly property real md: 12
    readonly property real lg: 16
    readonly property real xl: 20
    readonly property real xxl: 24
    readonly property real xxxl: 32
    readonly property real cardRadius: 20
    readonly property real bubbleRadius: 19

    function font(weight, size) {
        DisplayPrefs.textStep
        return Design.appFont(weight, size)
    }
    function richFont(weight, size) {
        DisplayPrefs.textStep
        return Design.richTextFont(weight, size)
    }
}
