import QtQuick
import Saylark.Reading

// The input over a message row of the timeline, filling it: a right click
// asks for the message's menu; in selection mode a layer takes every click
// on the row, a click toggles the message and a shift-click extends the
// selection to it.
Item {
    id: input
    required property TimelineController controller
    required property int message
    signal menuRequested()
    anchors.fill: parent

    TapHandler {
        enabled: !input.controller.selecting
        acceptedButtons: Qt.RightButton
        onTapped: input.menuRequested()
    }
    MouseArea {
        objectName: "selectionLayer"
        anchors.fill: parent
        enabled: input.controller.selecting
        visible: enabled
        onClicked: mouse => {
            if (mouse.modifiers & Qt.ShiftModifier) input.controller.extendTo(input.message)
            else input.controller.toggle(input.message)
        }
    }
}
