import QtQuick
import Saylark.Design

// A padded surface with a rounded outline; its children are the content.
Rectangle {
    id: card
    property real padding: Metrics.lg
    default property alias content: inner.data
    implicitHeight: inner.childrenRect.height + 2 * padding
    implicitWidth: inner.childrenRect.width + 2 * padding
    radius: Metrics.cardRadius
    color: AppPalette.surface
    border.color: AppPalette.border
    border.width: 1
    Item {
        id: inner
        x: card.padding
        y: card.padding
        width: card.width - 2 * card.padding
        height: card.height - 2 * card.padding
    }
}
