import QtQuick
import QtQuick.Controls
import Saylark.Design

// Smaller text, larger text and the theme switch, in a capsule.
Rectangle {
    id: controls
    implicitWidth: row.implicitWidth
    implicitHeight: 36
    radius: height / 2
    color: AppPalette.surface
    border.color: AppPalette.border
    border.width: 1

    component ControlButton: AbstractButton {
        id: b
        property alias label: labelText.text
        property real labelSize: 15
        property string symbol
        property real symbolSize: 16
        implicitWidth: 40
        implicitHeight: 36
        opacity: enabled ? 1 : 0.35
        // The label's alias needs an id, which only builds the content with the control, not deferred.
        contentItem: Item { // qmllint disable deferred-property-id
            Text { id: labelText; anchors.centerIn: parent; visible: b.symbol === ""; color: AppPalette.accent; font.family: Design.appFont(Design.Semibold, 13).family; font.pixelSize: b.labelSize; font.weight: Font.DemiBold }
            Symbol { anchors.centerIn: parent; visible: b.symbol !== ""; name: b.symbol; size: b.symbolSize; followsText: false; color: AppPalette.accent }
        }
        ToolTip.visible: hovered && ToolTip.text !== ""
        ToolTip.delay: 600
    }
    component Divider: Rectangle { width: 1; height: 18; color: AppPalette.border; anchors.verticalCenter: parent.verticalCenter }

    Row {
        id: row
        anchors.centerIn: parent
        ControlButton {
            objectName: "smallerText"
            label: "A\u2212"; labelSize: 15
            enabled: DisplayPrefs.canShrink
            Accessible.name: qsTr("Smaller text")
            onClicked: DisplayPrefs.smaller()
        }
        Divider {}
        ControlButton {
            objectName: "largerText"
            label: "A+"; labelSize: 18
            enabled: DisplayPrefs.canGrow
            Accessible.name: qsTr("Larger text")
            onClicked: DisplayPrefs.larger()
        }
        Divider {}
        ControlButton {
            objectName: "themeToggle"
            symbol: DisplayPrefs.dark ? "sun.max" : "moon"
            Accessible.name: DisplayPrefs.dark ? qsTr("Switch to light") : qsTr("Switch to dark")
            ToolTip.text: Accessible.name
            onClicked: DisplayPrefs.toggleTheme()
        }
    }
}
