import QtQuick
import QtQuick.Templates as T
import Saylark.Design

// Every dialog of the app: a rounded raised surface with a soft shadow over a
// dimmed window, its title in the app's semibold face.
T.Dialog {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding,
                            implicitHeaderWidth,
                            implicitFooterWidth)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding
                             + (implicitHeaderHeight > 0 ? implicitHeaderHeight + spacing : 0)
                             + (implicitFooterHeight > 0 ? implicitFooterHeight + spacing : 0))
    padding: Metrics.xl
    topPadding: Metrics.sm
    font: Metrics.font(Design.Regular, 14)

    background: Rectangle {
        radius: 16
        color: AppPalette.surfaceRaised
        border.color: AppPalette.border
        PopupShadow { radius: parent.radius }
    }

    header: Text {
        text: control.title
        visible: control.title !== ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        padding: Metrics.xl
        bottomPadding: Metrics.sm
        color: AppPalette.ink
        font: Metrics.font(Design.Semibold, 16)
    }

    footer: DialogButtonBox {
        visible: count > 0
        padding: Metrics.lg
        spacing: Metrics.sm
        background: Item {}
    }

    T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.3) }
    T.Overlay.modeless: Rectangle { color: "transparent" }
}
