import QtQuick
import Saylark.Design

// The detail column's toolbar: the shown view's slots, a leading one (back
// button, title), a centre one (the section picker) and a trailing one (the
// shown page's primary action, such as a "More" menu), then the display
// controls, which the slots never cover. The leading item may tell the width
// it would like (`naturalWidth`), the centre one how far it can shrink
// (`compactWidth`): the centre item gives up room to the title down to that
// width before the title is cut.
Rectangle {
    id: toolbar
    // The view in the detail column; its `toolbarLeading`, `toolbarCentre`
    // and `toolbarTrailing` components, when it has them, fill the slots.
    property var shown
    height: 56
    color: AppPalette.background

    // A slot holds whatever the shown view gives it; Qt 6.4's linter types Loader.item as a bare QObject.
    // qmllint disable type
    readonly property real leadingEnd: leadingSlot.x
        + (leadingSlot.item && leadingSlot.item.naturalWidth !== undefined ? leadingSlot.item.naturalWidth : 0)
        + Metrics.md
    // qmllint enable type
    // Where the slots before the trailing one end.
    readonly property real trailingStart: trailingSlot.item ? trailingSlot.x : displayControls.x
    readonly property real centreEnd: trailingStart - Metrics.md

    Loader {
        id: centreSlot
        objectName: "toolbarCentre"
        anchors.verticalCenter: parent.verticalCenter
        readonly property real preferred: item ? (item as Item).implicitWidth : 0
        // A slot holds whatever the shown view gives it; Qt 6.4's linter types Loader.item as a bare QObject.
        readonly property real least: item && item.compactWidth !== undefined ? Math.min(item.compactWidth, preferred) : preferred // qmllint disable type
        width: Math.max(least, Math.min(preferred, toolbar.centreEnd - toolbar.leadingEnd))
        // Centred when there is room, else beside the title; never over the
        // display controls.
        x: Math.max(leadingSlot.x, Math.min(Math.max((toolbar.width - width) / 2, toolbar.leadingEnd), toolbar.centreEnd - width))
        sourceComponent: toolbar.shown && toolbar.shown.toolbarCentre ? toolbar.shown.toolbarCentre : null
    }
    Loader {
        id: leadingSlot
        objectName: "toolbarLeading"
        x: Metrics.lg
        width: Math.max(0, (centreSlot.item ? centreSlot.x : toolbar.trailingStart) - x - Metrics.md)
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: toolbar.shown && toolbar.shown.toolbarLeading ? toolbar.shown.toolbarLeading : null
        onLoaded: item.width = Qt.binding(() => leadingSlot.width)
    }
    Loader {
        id: trailingSlot
        objectName: "toolbarTrailing"
        x: displayControls.x - Metrics.md - width
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: toolbar.shown && toolbar.shown.toolbarTrailing ? toolbar.shown.toolbarTrailing : null
    }
    DisplayControls {
        id: displayControls
        objectName: "displayControls"
        anchors.right: parent.right
        anchors.rightMargin: Metrics.lg
        anchors.verticalCenter: parent.verticalCenter
    }
    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppPalette.border }
}
