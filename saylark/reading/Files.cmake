# The reading views: timeline, its rows and parts, the jump sheet, topics and sessions.
list(APPEND SAYLARK_QML_FILES)
list(APPEND SAYLARK_SOURCES
  reading/Routes.hpp
  reading/RowFacts.hpp reading/RowFacts.cpp
  reading/JournalDay.hpp reading/JournalDay.cpp
  reading/JumpSheetFacts.hpp reading/JumpSheetFacts.cpp
  reading/TimelineCopy.hpp reading/TimelineCopy.cpp
  reading/Scheduler.hpp reading/Scheduler.cpp
  reading/TimelineRowsModel.hpp reading/TimelineRowsModel.cpp
  reading/BubbleShape.hpp reading/BubbleShape.cpp
  reading/AttachmentOpener.hpp reading/AttachmentOpener.cpp)
