import QtQuick
import Saylark.Design

// The highlight behind a message that was gone to: on at once while `on`,
// then fading out over 0.6 s (ease-out) when it goes.
Rectangle {
    id: glow
    objectName: "highlightGlow"
    property bool on: false
    anchors.fill: parent
    color: Qt.alpha(AppPalette.highlight, 0.35)
    opacity: 0
    visible: opacity > 0
    states: State {
        name: "on"
        when: glow.on
        PropertyChanges { target: glow; opacity: 1 }
    }
    transitions: Transition {
        from: "on"
        to: ""
        NumberAnimation { property: "opacity"; duration: 600; easing.type: Easing.OutQuad }
    }
}
