import QtQuick
import QtQuick.Controls
import Saylark.Design
import Saylark.Conversation
import Saylark.Reading

// The modal sheet that moves the timeline to a day: the first or latest
// day, a day picked in the date field, or a month cell (shaded by its count).
// It only reports the day's index; its owner closes it and scrolls.
Dialog {
    id: sheet
    objectName: "jumpSheet"
    property ConversationModelType conversation
    signal pickedDay(int day)
    modal: true
    width: Math.max(480, Math.min(parent ? parent.width - 40 : 560, 560))
    height: Math.max(600, parent ? Math.min(parent.height - 20, 720) : 680)
    anchors.centerIn: parent
    padding: 0
    // Each showing starts again at the top, with the last day in the field.
    onAboutToShow: {
        sheetData.reset()
        scroll.contentItem.contentY = 0
    }

    JumpSheetData { id: sheetData; conversation: sheet.conversation }
    // Over the scroll view's own flickable, not among its contents.
    Component { id: wheelSteps; WheelSteps {} }
    Component.onCompleted: {
        const steps = wheelSteps.createObject(scroll, { flickable: scroll.contentItem, z: 1 })
        steps.anchors.fill = scroll
    }

    background: Rectangle { radius: 16; color: AppPalette.background; border.color: AppPalette.border; border.width: 1 }
    header: Item {
        implicitHeight: 52
        Text {
            anchors.centerIn: parent
            text: qsTr("Jump to")
            color: AppPalette.ink
            font: Metrics.font(Design.Semibold, 15)
        }
        Button {
            id: closeButton
            objectName: "closeJump"
            anchors { left: parent.left; leftMargin: Metrics.md; verticalCenter: parent.verticalCenter }
            text: qsTr("Close")
            flat: true
            contentItem: Text { text: closeButton.text; color: AppPalette.accent; font: Metrics.font(Design.Medium, 15) }
            background: Item {}
            onClicked: sheet.close()
        }
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppPalette.border }
    }

    // An id here only builds the content with the control, not deferred; nothing is built twice.
    contentItem: ScrollView { // qmllint disable deferred-property-id
        id: scroll
        clip: true
        contentWidth: availableWidth
        ScrollBar.vertical.policy: ScrollBar.AsNeeded
        Column {
            id: body
            width: scroll.availableWidth
            padding: Metrics.xl
            spacing: Metrics.xxl
            readonly property real inner: width - 2 * Metrics.xl

            Row {
                spacing: Metrics.md
                SecondaryButton {
                    objectName: "firstMessage"
                    text: qsTr("First message")
                    symbol: "arrow.up.to.line"
                    onClicked: sheet.pickedDay(0)
                }
                SecondaryButton {
                    objectName: "latestDay"
                    text: qsTr("Latest")
                    symbol: "arrow.down.to.line"
                    onClicked: sheet.pickedDay(sheetData.latestIndex)
                }
            }
            Card {
                width: body.inner
                padding: Metrics.xl
                height: goColumn.implicitHeight + 2 * padding
                Column {
                    id: goColumn
                    width: parent.width
                    spacing: Metrics.md
                    Eyebrow { caption: qsTr("Go to a day"); color: AppPalette.accentBright }
                    DateField { sheetData: sheetData }
                    PrimaryButton {
                        objectName: "goButton"
                        text: qsTr("Go")
                        color: AppPalette.accentFixed
                        onClicked: {
                            const day = sheetData.goIndex()
                            if (day >= 0) sheet.pickedDay(day)
                        }
                    }
                }
            }
            Repeater {
                model: sheetData.sections
                Column {
                    id: section
                    required property var modelData
                    // A repeated item has no parent yet while its bindings first run.
                    // Qt 6.4's linter reads ids outside a delegate as unqualified; this binding must stay live.
                    width: body.inner // qmllint disable unqualified
                    spacing: Metrics.md
                    Text {
                        text: String(section.modelData.year)
                        color: AppPalette.ink
                        font: Metrics.font(Design.Bold, 20)
                    }
                    Grid {
                        id: monthGrid
                        columns: 4
                        columnSpacing: 8
                        rowSpacing: 8
                        readonly property real cellWidth: (section.width - 3 * 8) / 4
                        Repeater {
                            model: section.modelData.cells
                            MonthCell {
                                required property var modelData
                                cell: modelData
                                // Qt 6.4's linter reads ids outside a delegate as unqualified; this binding must stay live.
                                width: monthGrid.cellWidth // qmllint disable unqualified
                                onPicked: seconds => {
                                    const day = sheetData.monthIndex(seconds)
                                    if (day >= 0) sheet.pickedDay(day)
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
