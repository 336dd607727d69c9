import QtQuick
import Saylark.Design

// A text that acts like a link: accent colour, underlined while hovered.
Text {
    id: link
    signal clicked()
    property bool enabled: true
    color: AppPalette.accent
    opacity: enabled ? 1 : 0.45
    font: {
        const f = Metrics.font(Design.Regular, 15)
        f.underline = area.containsMouse
        return f
    }
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: if (enabled) link.clicked()
    MouseArea {
        id: area
        anchors.fill: parent
        anchors.margins: -4
        hoverEnabled: true
        enabled: link.enabled
        cursorShape: Qt.PointingHandCursor
        onClicked: link.clicked()
    }
}
