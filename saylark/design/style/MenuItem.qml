import QtQuick
import QtQuick.Controls.impl
import QtQuick.Templates as T
import Saylark.Design

// One row of a menu: its title in the app's ink (muted when disabled), a
// rounded accent tint under the row the pointer or the keys are on.
T.MenuItem {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)
    topPadding: 8
    bottomPadding: 8
    leftPadding: Metrics.md
    rightPadding: Metrics.lg
    spacing: Metrics.sm
    font: Metrics.font(Design.Regular, 14)
    icon.width: 18
    icon.height: 18
    icon.color: enabled ? AppPalette.accent : AppPalette.inkMuted

    contentItem: IconLabel {
        readonly property real arrowPadding: control.subMenu && control.arrow ? control.arrow.width + control.spacing : 0
        readonly property real indicatorPadding: control.checkable && control.indicator ? control.indicator.width + control.spacing : 0
        leftPadding: !control.mirrored ? indicatorPadding : arrowPadding
        rightPadding: control.mirrored ? indicatorPadding : arrowPadding
        spacing: control.spacing
        mirrored: control.mirrored
        display: control.display
        alignment: Qt.AlignLeft
        icon: control.icon
        text: control.text
        font: control.font
        color: control.enabled ? AppPalette.ink : AppPalette.inkMuted
    }

    indicator: Symbol {
        x: control.mirrored ? control.width - width - control.rightPadding : control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        visible: control.checkable
        opacity: control.checked ? 1 : 0
        name: "checkmark.circle.fill"
        size: 16
        color: control.enabled ? AppPalette.accent : AppPalette.inkMuted
    }

    arrow: Symbol {
        x: control.mirrored ? control.leftPadding : control.width - width - control.rightPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        visible: control.subMenu
        name: "chevron.right"
        size: 12
        color: AppPalette.inkMuted
    }

    background: Rectangle {
        implicitWidth: 120
        implicitHeight: 34
        radius: 8
        color: !control.enabled ? "transparent"
             : control.down ? Qt.darker(AppPalette.accentSoft, AppPalette.dark ? 0.8 : 1.08)
             : control.highlighted ? AppPalette.accentSoft : "transparent"
    }
}
