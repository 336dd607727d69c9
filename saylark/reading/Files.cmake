# The timeline: its rows, menus, selection and copying.
list(APPEND SAYLARK_QML_FILES
  reading/timeline/TimelineView.qml reading/timeline/TimelineRow.qml reading/timeline/MessageRowInput.qml
  reading/timeline/BubbleRow.qml
  reading/timeline/TranscriptRow.qml reading/timeline/DayHeader.qml reading/timeline/JournalDayCard.qml
  reading/timeline/StylePicker.qml reading/timeline/MessageMenu.qml reading/timeline/SymbolMenuItem.qml
  reading/timeline/SelectionBar.qml reading/timeline/CopyNote.qml reading/timeline/WholeMessageSheet.qml)
list(APPEND SAYLARK_SOURCES
  reading/timeline/RowFacts.hpp reading/timeline/RowFacts.cpp
  reading/timeline/JournalDay.hpp reading/timeline/JournalDay.cpp
  reading/timeline/TimelineCopy.hpp reading/timeline/TimelineCopy.cpp
  reading/timeline/MessageMenuItems.hpp reading/timeline/MessageMenuItems.cpp
  reading/timeline/TimelineRowsModel.hpp reading/timeline/TimelineRowsModel.cpp
  reading/timeline/TimelineController.hpp reading/timeline/TimelineController.cpp
  reading/timeline/RowValues.hpp
  reading/timeline/RowData.hpp reading/timeline/RowData.cpp
  reading/timeline/WholeText.hpp reading/timeline/WholeText.cpp
  reading/timeline/BubbleShape.hpp reading/timeline/BubbleShape.cpp
  reading/timeline/AttachmentOpener.hpp reading/timeline/AttachmentOpener.cpp)

# The parts of a message row.
list(APPEND SAYLARK_QML_FILES
  reading/timeline/parts/MessageText.qml reading/timeline/parts/ReplyQuote.qml
  reading/timeline/parts/ReactionBadges.qml reading/timeline/parts/AttachmentView.qml
  reading/timeline/parts/PlaceLine.qml reading/timeline/parts/SelectionMark.qml
  reading/timeline/parts/WholeMessageLink.qml reading/timeline/parts/HighlightGlow.qml)

# The jump sheet.
list(APPEND SAYLARK_QML_FILES
  reading/jump/JumpSheet.qml reading/jump/DateField.qml reading/jump/MonthCell.qml)
list(APPEND SAYLARK_SOURCES
  reading/jump/JumpSheetFacts.hpp reading/jump/JumpSheetFacts.cpp
  reading/jump/JumpSheetData.hpp reading/jump/JumpSheetData.cpp)

# Topics and sessions.
list(APPEND SAYLARK_QML_FILES
  reading/topics/TopicsView.qml reading/topics/TopicCard.qml reading/topics/TopicDetailView.qml
  reading/topics/SessionRow.qml reading/topics/FlowChips.qml reading/topics/SessionView.qml)
list(APPEND SAYLARK_SOURCES
  reading/topics/TopicListModel.hpp reading/topics/TopicListModel.cpp
  reading/topics/TopicDetailModel.hpp reading/topics/TopicDetailModel.cpp
  reading/topics/SessionPageModel.hpp reading/topics/SessionPageModel.cpp)
