import QtQuick
import QtQuick.Controls
import Saylark.Design

// The filled main action of a screen. Where it is narrower than its label
// (a sidebar at a large text step), the label wraps and the button grows.
Button {
    id: button
    property color color: AppPalette.accentFixed
    property string symbol
    property bool symbolFollowsText: true  // the symbol grows with the text step
    // The natural width, never the wrapped one (no loop through the label's width).
    implicitWidth: leftPadding + rightPadding + (icon.visible ? icon.width + Metrics.sm : 0) + label.implicitWidth
    implicitHeight: Math.max(56, contentItem.implicitHeight + 2 * Metrics.md)
    leftPadding: Metrics.xl
    rightPadding: Metrics.xl
    scale: down ? 0.985 : 1
    // Off (while something loads) it looks it.
    opacity: enabled ? 1 : 0.45
    Behavior on scale { NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }
    // An id here only builds the content with the control, not deferred; nothing is built twice.
    contentItem: Item { // qmllint disable deferred-property-id
        implicitWidth: content.implicitWidth
        implicitHeight: content.implicitHeight
        Grid {
            id: content
            // Where the label does not fit on one line beside the symbol (a
            // sidebar at a large text step), the symbol goes above it, so the
            // label wraps between words over the whole width, never inside one.
            readonly property bool stacked: icon.visible && icon.width + Metrics.sm + label.implicitWidth > button.availableWidth
            columns: stacked ? 1 : 2
            spacing: Metrics.sm
            horizontalItemAlignment: Grid.AlignHCenter
            verticalItemAlignment: Grid.AlignVCenter
            anchors.centerIn: parent
            Symbol { id: icon; objectName: "buttonSymbol"; visible: button.symbol !== ""; name: button.symbol; size: 20; followsText: button.symbolFollowsText; color: "white" }
            Text {
                id: label
                objectName: "buttonLabel"
                width: Math.min(implicitWidth, button.availableWidth - (icon.visible && !content.stacked ? icon.width + content.spacing : 0))
                text: button.text
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                color: "white"
                font: Metrics.font(Design.Semibold, 17)
            }
        }
    }
    background: Rectangle {
        radius: 16
        color: button.color
        opacity: button.down ? 0.82 : 1
        Behavior on opacity { NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }
    }
}
