import QtQuick
import Saylark.Design

// A soft shadow under a floating surface (menus, tooltips, dialogs): a few
// rounded outlines just outside its edge, fading outwards, a little lower
// than the surface so it seems lifted. Fills its parent, behind it.
Item {
    id: shadow
    property real radius: 12
    anchors.fill: parent
    z: -1
    Repeater {
        model: 5
        Rectangle {
            required property int index
            readonly property real spread: index + 1
            x: -spread
            y: -spread + 2
            // Qt 6.4's linter reads ids outside a delegate as unqualified; these bindings must stay live.
            // qmllint disable unqualified
            width: shadow.width + 2 * spread
            height: shadow.height + 2 * spread
            radius: shadow.radius + spread
            // qmllint enable unqualified
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(0, 0, 0, (AppPalette.dark ? 0.30 : 0.11) * (1 - index / 5))
        }
    }
}
