import QtQuick
import QtQuick.Controls
import Saylark.Design
import Saylark.Reading

// The bar over the bottom of the timeline in selection mode: cancel, copy
// the selection, export it. It is opaque and takes every pointer event over
// its area (its disabled buttons and the gaps between them included), so a
// click on it never selects the message under it.
Rectangle {
    id: bar
    property TimelineController controller
    readonly property int count: controller ? controller.selectedCount : 0
    implicitHeight: row.implicitHeight + 2 * Metrics.md
    radius: 22
    color: AppPalette.surfaceRaised
    border.color: AppPalette.border
    border.width: 1
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        preventStealing: true
        onWheel: wheel => wheel.accepted = true
    }
    Row {
        id: row
        x: Metrics.md
        y: Metrics.md
        width: bar.width - 2 * Metrics.md
        spacing: Metrics.md
        SecondaryButton {
            objectName: "cancelSelection"
            width: Math.min(120, implicitWidth)
            text: qsTr("Cancel")
            onClicked: bar.controller.cancelSelecting()
        }
        PrimaryButton {
            objectName: "copySelection"
            width: row.width - x - 64 - Metrics.md
            implicitHeight: 52
            text: qsTr("Copy %1").arg(bar.count)
            symbol: "doc.on.doc"
            color: AppPalette.accentFixed
            enabled: bar.count > 0
            opacity: enabled ? 1 : 0.45
            onClicked: bar.controller.copySelection()
        }
        SecondaryButton {
            objectName: "exportSelection"
            width: 64
            enabled: bar.count > 0
            opacity: enabled ? 1 : 0.45
            Accessible.name: qsTr("Export")
            contentItem: Symbol { name: "square.and.arrow.up"; size: 20; color: AppPalette.accent }
            onClicked: bar.controller.exportSelection()
        }
    }
}
