import QtQuick
import QtQuick.Controls.Basic
import Saylark

// A menu as wide as its widest entry, measured each time it opens (the
// style's menus keep one fixed width and cut longer titles, more so at the
// larger text steps).
Menu {
    id: menu
    onAboutToShow: fitWidth()
    function fitWidth() {
        let widest = 200
        for (let i = 0; i < count; ++i) widest = Math.max(widest, itemAt(i).implicitWidth)
        width = widest + leftPadding + rightPadding
    }
}
