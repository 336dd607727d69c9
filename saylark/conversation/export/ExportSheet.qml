import QtQuick
import QtQuick.Controls
import Saylark.Design
import Saylark.Conversation

// The export sheet: what is exported, the format, for plain text what each
// line shows, then the make button; once made, "Save…" places a copy through
// the save dialog and shows it in the file manager. Made fresh for each
// request; `closeRequested` asks its presenter to close it.
Rectangle {
    id: view
    objectName: "exportSheet"
    signal closeRequested()
    property ConversationModelType conversation
    property var request
    implicitWidth: 520
    // The height with the line picker shown, whatever the format: the sheet
    // keeps its size when the picker comes and goes.
    implicitHeight: Math.max(520, header.height + content.implicitHeight
                             + (linePicker.visible ? 0 : linePicker.shownHeight + content.spacing))
    color: AppPalette.background
    radius: Metrics.cardRadius

    readonly property var formats: [
        { symbol: "doc.richtext", title: qsTr("PDF"),
          description: qsTr("A clean document to read, print or send. Every word stays searchable.") },
        { symbol: "tablecells", title: qsTr("Spreadsheet (CSV)"),
          description: qsTr("One row per message, for Numbers or Excel.") },
        { symbol: "doc.plaintext", title: qsTr("Plain text"),
          description: qsTr("Plain words with who said what. Easy to paste anywhere.") }
    ]

    ExportSheetModel {
        id: sheet
        objectName: "exportSheetModel"
        conversation: view.conversation
        request: view.request
        onCloseRequested: view.closeRequested()
    }

    Item {
        id: header
        width: parent.width
        height: 52
        Text {
            anchors.centerIn: parent
            text: qsTr("Export")
            textFormat: Text.PlainText
            color: AppPalette.ink
            font: Metrics.font(Design.Semibold, 15)
        }
        Button {
            id: closeButton
            objectName: "closeSheet"
            anchors.left: parent.left
            anchors.leftMargin: Metrics.md
            anchors.verticalCenter: parent.verticalCenter
            flat: true
            text: qsTr("Close")
            contentItem: Text { text: closeButton.text; color: AppPalette.accent; font: Metrics.font(Design.Medium, 15) }
            background: Rectangle { radius: 8; color: closeButton.down ? AppPalette.fill : "transparent" }
            onClicked: view.closeRequested()
        }
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppPalette.border }
    }

    Flickable {
        id: scroller
        anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: parent.bottom }
        contentHeight: content.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        Column {
            id: content
            width: scroller.width
            padding: 20
            spacing: Metrics.xl
            Column {
                spacing: 6
                width: parent.width - 40
                Eyebrow {
                    objectName: "exportScope"
                    width: parent.width
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    caption: sheet.scopeText
                    color: AppPalette.accentBright
                }
                Text {
                    objectName: "exportCount"
                    text: sheet.countText
                    textFormat: Text.PlainText
                    color: AppPalette.ink
                    font: Metrics.font(Design.Display, 24)
                }
            }
            Column {
                width: parent.width - 40
                spacing: Metrics.md
                Repeater {
                    model: view.formats
                    FormatOption {
                        required property var modelData
                        required property int index
                        objectName: "format_" + index
                        width: parent.width
                        symbol: modelData.symbol
                        title: modelData.title
                        description: modelData.description
                        // Qt 6.4's linter reads ids outside a delegate as unqualified; these bindings must stay live.
                        // qmllint disable unqualified
                        selected: sheet.format === index
                        enabled: !sheet.working && !sheet.saving
                        onClicked: sheet.chooseFormat(index)
                        // qmllint enable unqualified
                    }
                }
            }
            Column {
                id: linePicker
                objectName: "linePicker"
                // Counted from the parts: a hidden column measures nothing.
                readonly property real shownHeight: lineCaption.implicitHeight + spacing + lineChoice.implicitHeight
                visible: sheet.format === ExportSheetModel.Text
                width: parent.width - 40
                spacing: Metrics.sm
                Eyebrow { id: lineCaption; caption: qsTr("Each line shows"); color: AppPalette.accentBright }
                SegmentedPicker {
                    id: lineChoice
                    objectName: "lineChoice"
                    width: parent.width
                    accessibleName: qsTr("Each line shows")
                    enabled: !sheet.working && !sheet.saving
                    labels: [qsTr("Time and name"), qsTr("Name only"), qsTr("Words only")]
                    current: sheet.lines
                    onPicked: index => sheet.chooseLines(index)
                }
            }
            Text {
                objectName: "exportError"
                visible: sheet.error !== ""
                width: parent.width - 40
                text: sheet.error
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: AppPalette.errorRed
                font: Metrics.font(Design.Regular, 13)
            }
            // The make button and, once made, the Save row take the same
            // place, as tall as the taller of the two.
            Item {
                objectName: "actionArea"
                width: parent.width - 40
                // Counted from the parts: a hidden column measures nothing.
                height: Math.max(makeButton.implicitHeight,
                                 saveButton.implicitHeight + saveRow.spacing + madeName.implicitHeight)
                PrimaryButton {
                    id: makeButton
                    objectName: "makeButton"
                    visible: !sheet.made
                    width: parent.width
                    color: AppPalette.accentFixed
                    enabled: !sheet.working
                    text: sheet.working ? "" : sheet.makeTitle
                    symbol: sheet.working ? "" : view.formats[sheet.format].symbol
                    onClicked: sheet.startExport()
                    BusyIndicator {
                        anchors.centerIn: parent
                        visible: sheet.working
                        running: sheet.working
                        width: 28; height: 28
                        palette.dark: "white"
                    }
                }
                Column {
                    id: saveRow
                    visible: sheet.made
                    width: parent.width
                    spacing: Metrics.sm
                    PrimaryButton {
                        id: saveButton
                        objectName: "saveButton"
                        width: parent.width
                        color: AppPalette.accentFixed
                        enabled: !sheet.saving
                        text: qsTr("Save…")
                        symbol: "square.and.arrow.down"
                        onClicked: saveDialog.open()
                    }
                    Text {
                        id: madeName
                        objectName: "madeName"
                        width: parent.width
                        text: sheet.madeName
                        textFormat: Text.PlainText
                        elide: Text.ElideMiddle
                        horizontalAlignment: Text.AlignHCenter
                        color: AppPalette.inkMuted
                        font: Metrics.font(Design.Medium, 12)
                    }
                }
            }
        }
    }

    FileChooser {
        id: saveDialog
        objectName: "saveDialog"
        title: qsTr("Save")
        saving: true
        acceptLabel: qsTr("Save")
        currentFolder: sheet.saveFolder
        selectedFile: FileChoice.urlOf(sheet.madeName)
        nameFilters: [sheet.nameFilter]
        defaultSuffix: sheet.defaultSuffix
        onAccepted: sheet.saveTo(selectedFile)
    }
}
