import QtQuick
import Saylark.Design

// One saved conversation as a card: avatar, title, meta line, badges, chevron;
// a delegate of the library's list, whose roles it takes.
Rectangle {
    id: row
    required property string itemId
    required property string title
    required property string meta
    required property bool isGroup
    required property bool isSample
    required property string photo
    required property string photoVersion
    property bool selected
    signal clicked()
    signal contextMenuRequested()
    // The parts of the row that are not empty, as one spoken line.
    function spoken(parts) { return parts.filter(part => part.length > 0).join(", ") }

    implicitHeight: content.implicitHeight + 2 * Metrics.lg
    radius: 18
    color: selected ? AppPalette.accentSoft : AppPalette.surface
    border.width: 1
    border.color: selected ? Qt.alpha(AppPalette.accentFixed, 0.5) : AppPalette.border
    Accessible.role: Accessible.Button
    Accessible.name: spoken([title, meta, isSample ? qsTr("SAMPLE") : "", isGroup ? qsTr("Group") : ""])
    Accessible.description: qsTr("Opens the conversation")

    Row {
        id: content
        x: Metrics.lg
        y: Metrics.lg
        width: row.width - 2 * Metrics.lg
        spacing: Metrics.md
        Avatar {
            id: avatar
            anchors.verticalCenter: parent.verticalCenter
            name: row.title
            photoPath: row.photo
            photoVersion: row.photoVersion
            size: 48
            tint: row.isGroup ? AppPalette.teal : AppPalette.violet
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: content.width - avatar.width - chevron.width - 2 * content.spacing
            spacing: 5
            Text {
                width: parent.width
                text: row.title
                textFormat: Text.PlainText
                // Two lines before an ending is cut: long names stay readable at
                // large text. Lines break between words only, never inside an
                // address or a number.
                wrapMode: Text.WordWrap
                elide: Text.ElideRight
                maximumLineCount: 2
                color: AppPalette.ink
                font: Metrics.font(Design.Semibold, 17)
            }
            Text {
                width: parent.width
                objectName: "metaLine"
                text: row.meta
                wrapMode: Text.WordWrap
                elide: Text.ElideRight
                maximumLineCount: 2
                color: AppPalette.inkMuted
                font: Metrics.font(Design.Regular, 13)
            }
            Row {
                visible: row.isSample || row.isGroup
                spacing: 6
                Rectangle {
                    visible: row.isSample
                    objectName: "sampleBadge"
                    width: badge.implicitWidth + 16
                    height: badge.implicitHeight + 6
                    radius: height / 2
                    color: Qt.alpha(AppPalette.violet, 0.12)
                    Text {
                        id: badge
                        anchors.centerIn: parent
                        text: qsTr("SAMPLE")
                        color: AppPalette.violet
                        font: { const f = Metrics.font(Design.Semibold, 11); f.letterSpacing = 1; return f }
                    }
                }
                Row {
                    visible: row.isGroup
                    objectName: "groupLabel"
                    spacing: 4
                    Symbol { name: "person.3.fill"; size: 12; color: AppPalette.teal; anchors.verticalCenter: parent.verticalCenter }
                    Text { text: qsTr("Group"); color: AppPalette.teal; font: Metrics.font(Design.Medium, 12) }
                }
            }
        }
        Symbol {
            id: chevron
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron.right"
            size: 14
            font.weight: Font.DemiBold
            color: AppPalette.inkMuted
        }
    }

    // A button for the keyboard and assistive tools too: Tab reaches it,
    // Return or Space opens it, the menu key asks for its menu.
    activeFocusOnTab: true
    Keys.onReturnPressed: row.clicked()
    Keys.onEnterPressed: row.clicked()
    Keys.onSpacePressed: row.clicked()
    Keys.onMenuPressed: row.contextMenuRequested()
    Accessible.onPressAction: row.clicked()
    Accessible.focusable: true

    Rectangle {
        anchors.fill: parent
        anchors.margins: -3
        radius: row.radius + 3
        color: "transparent"
        border.width: 2
        border.color: AppPalette.accentFixed
        visible: row.activeFocus
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: mouse => mouse.button === Qt.RightButton ? row.contextMenuRequested() : row.clicked()
    }
}
