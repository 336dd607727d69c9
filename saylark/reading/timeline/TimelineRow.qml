import QtQuick
import Saylark.Library
import Saylark.Conversation
import Saylark.Reading

// One row of the timeline's list, picked by what the row is: a day header,
// a journal card, or a message drawn as a bubble or a transcript line. In
// selection mode a layer over a message row takes its clicks; otherwise a
// right click opens the message's menu. A journal card is a button.
Item {
    id: row
    required property int index
    required property var rowId
    required property var message
    required property var day
    required property bool highlighted
    required property bool selected
    property TimelineController controller
    property ConversationModelType conversation
    property int style: PresentationStyle.Bubbles
    signal menuRequested(int message)
    signal photoTapped(int message, int attachment)
    signal fileTapped(int message, int attachment)
    signal wholeTextRequested(int message)

    readonly property bool isDay: rowId < 0
    readonly property bool journal: style === PresentationStyle.Journal
    width: ListView.view ? ListView.view.width : 600
    height: loader.item ? loader.item.implicitHeight : 1

    Loader {
        id: loader
        width: row.width
        sourceComponent: row.isDay ? (row.journal ? cardComponent : headerComponent)
                                   : (row.style === PresentationStyle.Transcript ? transcriptComponent : bubbleComponent)
    }
    Component {
        id: headerComponent
        DayHeader { width: row.width; text: RowData.dayTitle(row.conversation, row.day) }
    }
    Component {
        id: cardComponent
        JournalDayCard {
            objectName: "journalCard"
            width: row.width
            conversation: row.conversation
            day: row.day
            TapHandler { onTapped: row.controller.openDay(row.day) }
            Accessible.role: Accessible.Button
        }
    }
    Component {
        id: bubbleComponent
        BubbleRow {
            width: row.width
            conversation: row.conversation
            message: row.message
            highlighted: row.highlighted
            selecting: row.controller.selecting
            selected: row.selected
            onPhotoTapped: (m, a) => row.photoTapped(m, a)
            onFileTapped: (m, a) => row.fileTapped(m, a)
            onWholeTextRequested: m => row.wholeTextRequested(m)
        }
    }
    Component {
        id: transcriptComponent
        TranscriptRow {
            width: row.width
            conversation: row.conversation
            message: row.message
            highlighted: row.highlighted
            selecting: row.controller.selecting
            selected: row.selected
            onPhotoTapped: (m, a) => row.photoTapped(m, a)
            onWholeTextRequested: m => row.wholeTextRequested(m)
        }
    }

    TapHandler {
        enabled: !row.isDay && !row.controller.selecting
        acceptedButtons: Qt.RightButton
        onTapped: row.menuRequested(row.message)
    }
    MouseArea {
        objectName: "selectionLayer"
        anchors.fill: parent
        enabled: !row.isDay && row.controller.selecting
        visible: enabled
        onClicked: mouse => {
            if (mouse.modifiers & Qt.ShiftModifier) row.controller.extendTo(row.message)
            else row.controller.toggle(row.message)
        }
    }
}
