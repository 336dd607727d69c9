import QtQuick
import QtQuick.Templates as T
import Saylark.Design

// A hairline between groups of menu rows.
T.MenuSeparator {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    horizontalPadding: Metrics.sm
    verticalPadding: 5

    contentItem: Rectangle {
        implicitWidth: 40
        implicitHeight: 1
        color: AppPalette.border
    }
}
