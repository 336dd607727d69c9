import QtQuick
import Saylark

// Stands where the save wizard will be, at its welcome step.
Item {
    objectName: "wizardPlaceholder"
    // The wizard hands over the conversation the user wants to read (the one
    // it saved last, or the sample); the root view opens it.
    signal finished(string itemId)
    Column {
        anchors.centerIn: parent
        spacing: Metrics.md
        width: Math.min(parent.width - 2 * Metrics.xxxl, 520)
        Eyebrow { caption: qsTr("Save a conversation"); color: AppPalette.accentBright }
        Text {
            width: parent.width
            wrapMode: Text.Wrap
            text: qsTr("The save wizard's welcome step goes here.")
            color: AppPalette.ink
            font: Metrics.font(Design.Display, 26)
        }
        Text {
            width: parent.width
            wrapMode: Text.Wrap
            text: qsTr("It is not built yet. Until it is, open a saylark file with Ctrl+O or choose a saved conversation in the sidebar.")
            color: AppPalette.inkSecondary
            font: Metrics.font(Design.Regular, 15)
        }
    }
}
