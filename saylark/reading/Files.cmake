# The reading views: the timeline (its rows and their parts, menus, the jump
# sheet, selection and copying), topics and sessions.
list(APPEND SAYLARK_QML_FILES
  reading/TimelineView.qml reading/TimelineRow.qml reading/BubbleRow.qml reading/TranscriptRow.qml
  reading/DayHeader.qml reading/JournalDayCard.qml reading/StylePicker.qml reading/MessageMenu.qml
  reading/SymbolMenuItem.qml reading/SelectionBar.qml reading/CopyNote.qml
  reading/JumpSheet.qml reading/DateField.qml reading/MonthCell.qml reading/WholeMessageSheet.qml
  reading/parts/MessageText.qml reading/parts/ReplyQuote.qml reading/parts/ReactionBadges.qml
  reading/parts/AttachmentView.qml reading/parts/PlaceLine.qml reading/parts/SelectionMark.qml
  reading/parts/WholeMessageLink.qml reading/parts/HighlightGlow.qml
  reading/TopicsView.qml reading/TopicCard.qml reading/TopicDetailView.qml reading/SessionRow.qml
  reading/FlowChips.qml reading/SessionView.qml)
list(APPEND SAYLARK_SOURCES
  reading/Routes.hpp
  reading/RowFacts.hpp reading/RowFacts.cpp
  reading/JournalDay.hpp reading/JournalDay.cpp
  reading/JumpSheetFacts.hpp reading/JumpSheetFacts.cpp
  reading/JumpSheetData.hpp reading/JumpSheetData.cpp
  reading/TimelineCopy.hpp reading/TimelineCopy.cpp
  reading/MessageMenuItems.hpp reading/MessageMenuItems.cpp
  reading/Scheduler.hpp reading/Scheduler.cpp
  reading/TimelineRowsModel.hpp reading/TimelineRowsModel.cpp
  reading/TimelineController.hpp reading/TimelineController.cpp
  reading/RowData.hpp reading/RowData.cpp
  reading/WholeText.hpp reading/WholeText.cpp
  reading/BubbleShape.hpp reading/BubbleShape.cpp
  reading/AttachmentOpener.hpp reading/AttachmentOpener.cpp
  reading/TopicShare.hpp reading/TopicShare.cpp
  reading/TopicListModel.hpp reading/TopicListModel.cpp
  reading/TopicDetailModel.hpp reading/TopicDetailModel.cpp
  reading/SessionPageModel.hpp reading/SessionPageModel.cpp)
