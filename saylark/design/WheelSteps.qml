import QtQuick
import Saylark.Design

// Laid over a Flickable as its sibling (anchors.fill: the flickable; inside
// it, it would move with the content): a mouse wheel
// moves it by steps of three lines a notch and stops when the wheel stops,
// where the Flickable alone would glide on for a second and more. Touchpads
// send pixel deltas; those are left to the Flickable and keep its kinetic
// flick. Takes no clicks or hovers.
MouseArea {
    id: steps
    required property Flickable flickable
    // One notch: three lines of body text at the current text step.
    readonly property real notch: 3 * 20 * DisplayPrefs.textFactor
    acceptedButtons: Qt.NoButton
    onWheel: wheel => {
        if (wheel.pixelDelta.x !== 0 || wheel.pixelDelta.y !== 0) {
            wheel.accepted = false
            return
        }
        const f = steps.flickable
        const delta = (wheel.angleDelta.y !== 0 ? wheel.angleDelta.y : wheel.angleDelta.x) / 120 * steps.notch
        if (f.contentHeight > f.height) {
            f.cancelFlick()
            const bottom = f.originY + f.contentHeight - f.height
            f.contentY = Math.max(f.originY, Math.min(bottom, f.contentY - delta))
        } else if (f.contentWidth > f.width) {
            f.cancelFlick()
            const right = f.originX + f.contentWidth - f.width
            f.contentX = Math.max(f.originX, Math.min(right, f.contentX - delta))
        } else {
            wheel.accepted = false  // nothing to move here: the view around it scrolls
            return
        }
        wheel.accepted = true
    }
}
