# The reading views: timeline, topics and sessions.
list(APPEND SAYLARK_QML_FILES
  reading/TopicsView.qml reading/TopicCard.qml reading/TopicDetailView.qml reading/SessionRow.qml
  reading/FlowChips.qml reading/SessionView.qml reading/SessionMessageRow.qml)
list(APPEND SAYLARK_SOURCES
  reading/Routes.hpp
  reading/TopicShare.hpp reading/TopicShare.cpp
  reading/TopicListModel.hpp reading/TopicListModel.cpp
  reading/TopicDetailModel.hpp reading/TopicDetailModel.cpp
  reading/SessionPageModel.hpp reading/SessionPageModel.cpp)
