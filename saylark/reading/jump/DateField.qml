import QtQuick
import QtQuick.Controls
import Saylark.Design
import Saylark.Reading

// The jump sheet's compact date field: a button with the medium date that
// opens a month calendar with month steps; days outside the conversation
// cannot be picked. The picked day goes to `sheetData` by year, month and day.
Button {
    id: field
    property JumpSheetData sheetData
    objectName: "dateField"
    implicitHeight: 40
    leftPadding: Metrics.md
    rightPadding: Metrics.md
    Accessible.name: qsTr("Day") + ", " + (sheetData ? sheetData.exactText : "")
    contentItem: Row {
        spacing: Metrics.sm
        Symbol { name: "calendar"; size: 16; color: AppPalette.accent; anchors.verticalCenter: parent.verticalCenter }
        Text {
            text: field.sheetData ? field.sheetData.exactText : ""
            color: AppPalette.ink
            font: Metrics.font(Design.Regular, 17)
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    background: Rectangle { radius: 10; color: AppPalette.surfaceRaised; border.color: AppPalette.border; border.width: 1 }
    onClicked: {
        grid.year = sheetData.exactYear
        grid.month = sheetData.exactMonth - 1
        popup.open()
    }

    Popup {
        id: popup
        objectName: "datePopup"
        y: field.height + 4
        padding: Metrics.md
        modal: false
        focus: true
        background: Rectangle { radius: 14; color: AppPalette.surfaceRaised; border.color: AppPalette.border; border.width: 1 }
        // An id here only builds the content with the control, not deferred; nothing is built twice.
        contentItem: Column { // qmllint disable deferred-property-id
            spacing: Metrics.sm
            Row {
                width: grid.width
                spacing: Metrics.sm
                ToolButton {
                    objectName: "previousMonth"
                    width: 32; height: 32
                    Accessible.name: qsTr("Previous month")
                    contentItem: Symbol { name: "chevron.left"; size: 16; color: AppPalette.accent }
                    onClicked: grid.step(-1)
                }
                Text {
                    width: parent.width - 2 * 32 - 2 * Metrics.sm
                    height: 32
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    text: grid.heading
                    color: AppPalette.ink
                    font: Metrics.font(Design.Semibold, 15)
                }
                ToolButton {
                    objectName: "nextMonth"
                    width: 32; height: 32
                    Accessible.name: qsTr("Next month")
                    contentItem: Symbol { name: "chevron.right"; size: 16; color: AppPalette.accent }
                    onClicked: grid.step(1)
                }
            }
            DayOfWeekRow {
                width: grid.width
                // Qt 6.4's type files do not declare QLocale, the type of the row's locale.
                locale: grid.locale // qmllint disable type
                delegate: Text {
                    required property string shortName
                    text: shortName
                    horizontalAlignment: Text.AlignHCenter
                    color: AppPalette.inkMuted
                    font: Metrics.font(Design.Medium, 12)
                }
            }
            MonthGrid {
                id: grid
                objectName: "monthGrid"
                width: 7 * 40
                readonly property string heading: Qt.locale().standaloneMonthName(month) + " " + year
                function step(by) {
                    const m = month + by
                    year += Math.floor(m / 12)
                    month = (m % 12 + 12) % 12
                }
                delegate: Rectangle {
                    id: cell
                    required property var model
                    readonly property bool inMonth: model.month === grid.month
                    // Qt 6.4's linter reads ids outside a delegate as unqualified; these bindings must stay live.
                    // qmllint disable unqualified
                    readonly property bool allowed: field.sheetData.isInRange(model.year, model.month + 1, model.day)
                    readonly property bool chosen: field.sheetData.exactYear === model.year
                                                   && field.sheetData.exactMonth === model.month + 1
                                                   && field.sheetData.exactDay === model.day
                    // qmllint enable unqualified
                    implicitWidth: 40
                    implicitHeight: 34
                    radius: 8
                    color: chosen ? AppPalette.accentFixed : "transparent"
                    opacity: inMonth ? 1 : 0.35
                    enabled: allowed
                    Text {
                        anchors.centerIn: parent
                        text: cell.model.day
                        color: cell.chosen ? "white" : (cell.allowed ? AppPalette.ink : AppPalette.inkMuted)
                        opacity: cell.allowed ? 1 : 0.5
                        font: Metrics.font(Design.Regular, 15)
                    }
                }
                onClicked: date => {
                    // Only the day counts: year, month and day of the grid's date.
                    if (!field.sheetData.isInRange(date.getFullYear(), date.getMonth() + 1, date.getDate())) return
                    field.sheetData.setExact(date.getFullYear(), date.getMonth() + 1, date.getDate())
                    popup.close()
                }
            }
        }
    }
}
