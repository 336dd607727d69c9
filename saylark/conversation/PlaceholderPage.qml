import QtQuick
import Saylark.Design

// Stands where a later view will be: names that view and the value it was
// given. With a pending focus it takes the focus as the timeline will, names
// the message asked for and hands the focus back.
Rectangle {
    id: page
    objectName: "placeholderPage"
    property string title
    property string what
    property string value
    property int pendingFocus: -1
    property int askedFor: -1
    signal focusConsumed()
    color: AppPalette.background

    Component.onCompleted: {
        if (pendingFocus >= 0) {
            askedFor = pendingFocus
            focusConsumed()
        }
    }

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * Metrics.xxxl, 520)
        spacing: Metrics.sm
        Eyebrow { caption: qsTr("Coming here"); color: AppPalette.accentBright }
        Text {
            objectName: "placeholderWhat"
            width: parent.width
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: page.what
            color: AppPalette.ink
            font: Metrics.font(Design.Semibold, 17)
        }
        Text {
            objectName: "placeholderValue"
            width: parent.width
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            visible: text !== ""
            text: page.askedFor >= 0 ? qsTr("Asked to show message %1.").arg(page.askedFor) : page.value
            color: AppPalette.inkSecondary
            font: Metrics.font(Design.Regular, 15)
        }
    }
}
