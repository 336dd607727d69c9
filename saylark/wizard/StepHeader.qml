import QtQuick
import Saylark.Design

// The title block of the welcome and access steps.
Column {
    property string title
    property string body
    spacing: Metrics.md
    Text {
        width: parent.width
        text: parent.title
        wrapMode: Text.Wrap
        color: AppPalette.ink
        font: Metrics.font(Design.Display, 32)
        Accessible.role: Accessible.Heading
    }
    Text {
        width: parent.width
        text: parent.body
        wrapMode: Text.Wrap
        color: AppPalette.inkSecondary
        font: Metrics.font(Design.Regular, 17)
    }
}
