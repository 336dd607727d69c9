import QtQuick
import QtQuick.Controls
import Saylark.Design

// The quieter second action.
Button {
    id: button
    property string symbol
    property bool symbolFollowsText: true  // the symbol grows with the text step
    implicitHeight: 52
    leftPadding: Metrics.xl
    rightPadding: Metrics.xl
    // An id here only builds the content with the control, not deferred; nothing is built twice.
    contentItem: Item { // qmllint disable deferred-property-id
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight
        Row {
            id: row
            anchors.centerIn: parent
            spacing: Metrics.sm
            Symbol { visible: button.symbol !== ""; name: button.symbol; size: 18; followsText: button.symbolFollowsText; color: AppPalette.accent; anchors.verticalCenter: parent.verticalCenter }
            Text {
                text: button.text
                color: AppPalette.accent
                font: Metrics.font(Design.Semibold, 17)
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
    background: Rectangle { radius: 16; color: AppPalette.accentSoft; opacity: button.down ? 0.7 : 1 }
}
