import QtQuick
import QtQuick.Controls.Basic
import Saylark

// Choosing who to save: the search field over the source's people and group
// chats, the two sections, and the selection panel below them.
Column {
    id: step
    objectName: "pickStep"
    // The flow (an ExtractFlowType; tests hand in a stand-in).
    required property var flow
    spacing: Metrics.xl
    Keys.onReturnPressed: if (flow.chosenFound === 1) flow.startSave(true)

    Column {
        width: parent.width
        spacing: Metrics.sm
        Text {
            width: parent.width
            text: qsTr("Who do you want to save?")
            wrapMode: Text.Wrap
            color: AppPalette.ink
            font: Metrics.font(Design.Display, 32)
            Accessible.role: Accessible.Heading
        }
        Text {
            objectName: "pickSubtitle"
            width: parent.width
            text: step.flow.pickSubtitle
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: AppPalette.inkMuted
            font: Metrics.font(Design.Regular, 15)
        }
    }

    Rectangle {
        width: parent.width
        implicitHeight: Math.max(56, field.implicitHeight + Metrics.md)
        radius: 16
        color: AppPalette.surface
        border.color: Qt.alpha(AppPalette.accentFixed, 0.45)
        border.width: 1.5
        Symbol {
            id: glass
            name: "magnifyingglass"
            size: 18
            color: AppPalette.inkMuted
            anchors { left: parent.left; leftMargin: Metrics.lg; verticalCenter: parent.verticalCenter }
        }
        TextField {
            id: field
            objectName: "searchField"
            anchors { left: glass.right; leftMargin: Metrics.md; right: clear.visible ? clear.left : parent.right; rightMargin: Metrics.md; verticalCenter: parent.verticalCenter }
            placeholderText: qsTr("Type a name, number or email")
            placeholderTextColor: AppPalette.inkMuted
            color: AppPalette.ink
            font: Metrics.font(Design.Regular, 20)
            background: null
            focus: true
            text: step.flow.query
            onTextEdited: step.flow.query = text
            // Return picks the best match; it never starts a save.
            Keys.onReturnPressed: event => { step.flow.submitSearch(); event.accepted = true }
            Keys.onEnterPressed: event => { step.flow.submitSearch(); event.accepted = true }
            Component.onCompleted: forceActiveFocus()
        }
        Symbol {
            id: clear
            objectName: "clearSearch"
            name: "xmark.circle.fill"
            size: 20
            color: AppPalette.inkMuted
            visible: step.flow.query !== ""
            anchors { right: parent.right; rightMargin: Metrics.lg; verticalCenter: parent.verticalCenter }
            MouseArea { anchors.fill: parent; anchors.margins: -6; onClicked: step.flow.query = "" }
        }
    }

    Column {
        objectName: "contactsNote"
        visible: step.flow.showContactsNote
        width: parent.width
        spacing: Metrics.xs
        Row {
            width: parent.width
            spacing: Metrics.sm
            Symbol { id: noteSymbol; name: "person.crop.circle.badge.questionmark"; size: 16; color: AppPalette.inkMuted }
            Text {
                width: parent.width - noteSymbol.width - Metrics.sm
                text: qsTr("Names come from your Contacts. Without them you\u2019ll see numbers, which still works.") + " "
                      + qsTr("Put your contacts as .vcf files in ~/.local/share/saylark/Contacts.")
                wrapMode: Text.Wrap
                color: AppPalette.inkMuted
                font: Metrics.font(Design.Regular, 13)
            }
        }
        LinkButton {
            objectName: "openContactsFolder"
            x: noteSymbol.width + Metrics.sm
            text: qsTr("Open the folder")
            font: Metrics.font(Design.Regular, 13)
            onClicked: step.flow.showContactsFolder()
        }
    }

    Card {
        objectName: "notFound"
        visible: step.flow.noResults
        width: parent.width
        padding: Metrics.xl
        implicitHeight: notFoundColumn.implicitHeight + 2 * padding
        Column {
            id: notFoundColumn
            width: parent.width
            spacing: Metrics.sm
            Text {
                objectName: "notFoundTitle"
                width: parent.width
                text: qsTr("No conversation found for \u201C") + step.flow.query + "\u201D"
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: AppPalette.ink
                font: Metrics.font(Design.Semibold, 17)
            }
            Text {
                width: parent.width
                text: qsTr("Check the spelling or the number. If the person is missing, make sure Messages in iCloud is on: open Messages, then Settings, then iMessage.")
                wrapMode: Text.Wrap
                color: AppPalette.inkSecondary
                font: Metrics.font(Design.Regular, 15)
            }
        }
    }

    Repeater {
        model: [
            { title: qsTr("People"), rows: step.flow.peopleRows },
            { title: qsTr("Group chats"), rows: step.flow.groupRows }
        ]
        delegate: Column {
            required property var modelData
            visible: modelData.rows.count > 0
            width: step.width
            spacing: Metrics.sm
            Eyebrow { caption: modelData.title; color: AppPalette.accentBright }
            Repeater {
                model: modelData.rows
                delegate: PersonPickRow {
                    width: step.width
                    onToggled: step.flow.toggleChosen(entryId)
                }
            }
        }
    }

    SelectionPanel {
        visible: step.flow.chosenCount > 0
        width: parent.width
        flow: step.flow
    }
}
