import QtQuick
import QtQuick.Templates as T
import Saylark.Design

// Every tooltip of the app, the attached ones included: a small rounded
// raised surface with a soft shadow; long texts wrap at a reading width.
T.ToolTip {
    id: control

    x: parent ? (parent.width - implicitWidth) / 2 : 0
    y: -implicitHeight - 4
    implicitWidth: Math.min(maximumWidth, Math.max(implicitBackgroundWidth + leftInset + rightInset,
                                                   contentWidth + leftPadding + rightPadding))
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    readonly property real maximumWidth: 360
    margins: 6
    horizontalPadding: 10
    verticalPadding: 6
    font: Metrics.font(Design.Regular, 13)
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent | T.Popup.CloseOnReleaseOutsideParent

    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        wrapMode: Text.Wrap
        color: AppPalette.ink
    }

    background: Rectangle {
        radius: 8
        color: AppPalette.surfaceRaised
        border.color: AppPalette.border
        PopupShadow { radius: parent.radius }
    }
}
