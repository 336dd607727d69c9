import QtQuick
import QtQuick.Controls
import Saylark.Design
import Saylark.Conversation
import Saylark.Reading

// The sheet that shows the whole words of a message longer than its row
// lays out: a scrolled list of plain-text pieces, each laid out only while
// it is in view, so megabytes of text open at once. Each piece can be
// selected and copied; "Copy words" in the message's menu copies the whole.
Dialog {
    id: sheet
    objectName: "wholeMessageSheet"
    property ConversationModelType conversation
    readonly property alias text: words
    modal: true
    width: parent ? Math.min(parent.width - 40, 720) : 640
    height: parent ? Math.min(parent.height - 20, 760) : 600
    anchors.centerIn: parent
    padding: 0

    function showMessage(message) {
        words.show(conversation, message)
        pieces.positionViewAtBeginning()
        open()
    }

    WholeTextModel { id: words }

    background: Rectangle { radius: 16; color: AppPalette.background; border.color: AppPalette.border; border.width: 1 }
    header: Item {
        implicitHeight: Math.max(52, title.implicitHeight + 2 * Metrics.md)
        Button {
            id: close
            objectName: "closeWholeMessage"
            anchors { left: parent.left; leftMargin: Metrics.md; verticalCenter: parent.verticalCenter }
            text: qsTr("Close")
            flat: true
            contentItem: Text { text: close.text; color: AppPalette.accent; font: Metrics.font(Design.Medium, 15) }
            background: Item {}
            onClicked: sheet.close()
        }
        Text {
            id: title
            anchors { left: close.right; right: parent.right; leftMargin: Metrics.md; rightMargin: Metrics.lg; verticalCenter: parent.verticalCenter }
            horizontalAlignment: Text.AlignHCenter
            text: words.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: AppPalette.ink
            font: Metrics.font(Design.Semibold, 15)
        }
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppPalette.border }
    }

    // The pieces fill the sheet's content item.
    ListView {
        id: pieces
        objectName: "wholeMessagePieces"
        anchors.fill: parent
        clip: true
        model: words
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        header: Item { width: 1; height: Metrics.lg }
        footer: Item { width: 1; height: Metrics.lg }
        delegate: TextEdit {
            required property string piece
            x: Metrics.xl
            width: ListView.view.width - 2 * Metrics.xl
            text: piece
            readOnly: true
            selectByMouse: true
            activeFocusOnPress: false
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            color: AppPalette.ink
            selectionColor: Qt.alpha(AppPalette.accent, 0.35)
            selectedTextColor: color
            font: Metrics.font(Design.Regular, 17)
        }
    }
    WheelSteps { anchors.fill: pieces; flickable: pieces }
}
