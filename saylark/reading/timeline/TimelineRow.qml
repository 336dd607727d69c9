import QtQuick
import Qt.labs.qmlmodels
import Saylark.Library
import Saylark.Conversation
import Saylark.Reading

// The delegates of the timeline's list, chosen by each row's kind: a day
// header, a journal card (a button that opens its day), or a message drawn
// as a bubble or a transcript line, each with the input of a message row
// (its menu, selection mode). Every delegate is as wide as rowWidth; a
// change of style makes the rows anew, each by the delegate of its kind.
DelegateChooser {
    id: chooser
    property TimelineController controller
    property ConversationModelType conversation
    property real rowWidth: 600
    signal menuRequested(int message)
    signal photoTapped(int message, int attachment)
    signal fileTapped(int message, int attachment)
    signal wholeTextRequested(int message)
    role: "kind"

    DelegateChoice {
        roleValue: TimelineRowsModel.DayHeader
        DayHeader {
            required property int day
            // Qt 6.4's linter reads ids outside a delegate as unqualified; these bindings must stay live.
            // qmllint disable unqualified
            width: chooser.rowWidth
            text: RowData.dayTitle(chooser.conversation, day)
        }
    }
    DelegateChoice {
        roleValue: TimelineRowsModel.JournalCard
        JournalDayCard {
            id: card
            objectName: "journalCard"
            width: chooser.rowWidth
            conversation: chooser.conversation
            TapHandler { onTapped: chooser.controller.openDay(card.day) }
            Accessible.role: Accessible.Button
        }
    }
    DelegateChoice {
        roleValue: TimelineRowsModel.Bubble
        BubbleRow {
            id: bubble
            width: chooser.rowWidth
            conversation: chooser.conversation
            selecting: chooser.controller.selecting
            onPhotoTapped: (m, a) => chooser.photoTapped(m, a)
            onFileTapped: (m, a) => chooser.fileTapped(m, a)
            onWholeTextRequested: m => chooser.wholeTextRequested(m)
            MessageRowInput {
                controller: chooser.controller
                message: bubble.message
                onMenuRequested: chooser.menuRequested(bubble.message)
            }
        }
    }
    DelegateChoice {
        roleValue: TimelineRowsModel.TranscriptLine
        TranscriptRow {
            id: line
            width: chooser.rowWidth
            conversation: chooser.conversation
            selecting: chooser.controller.selecting
            onPhotoTapped: (m, a) => chooser.photoTapped(m, a)
            onWholeTextRequested: m => chooser.wholeTextRequested(m)
            MessageRowInput {
                controller: chooser.controller
                message: line.message
                onMenuRequested: chooser.menuRequested(line.message)
            // qmllint enable unqualified
            }
        }
    }
}
