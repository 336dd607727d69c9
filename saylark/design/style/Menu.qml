import QtQuick
import QtQuick.Templates as T
import Saylark.Design

// Every menu of the app: a rounded raised surface with a soft shadow, as wide
// as its widest visible row (never wider than the window), in the app's font.
T.Menu {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    margins: Metrics.sm
    padding: 6
    overlap: 1
    font: Metrics.font(Design.Regular, 14)

    delegate: MenuItem {}

    contentItem: ListView {
        // Reading each row's width here re-evaluates this when a row's text,
        // font or visibility changes.
        implicitWidth: {
            let widest = 0
            for (let i = 0; i < control.count; ++i) {
                const row = control.itemAt(i)
                if (row && row.visible) widest = Math.max(widest, row.implicitWidth)
            }
            const room = Window.window ? Window.window.width - 2 * control.margins - control.leftPadding - control.rightPadding
                                       : widest
            return Math.min(widest, room)
        }
        implicitHeight: contentHeight
        model: control.contentModel
        interactive: Window.window ? contentHeight + control.topPadding + control.bottomPadding > Window.window.height : false
        clip: true
        currentIndex: control.currentIndex
        ScrollIndicator.vertical: ScrollIndicator {}
    }

    background: Rectangle {
        implicitWidth: 160
        implicitHeight: 40
        radius: 12
        color: AppPalette.surfaceRaised
        border.color: AppPalette.border
        PopupShadow { radius: parent.radius }
    }

    T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.3) }
    T.Overlay.modeless: Rectangle { color: "transparent" }
}
