# The open conversation's model and the screen around it.
list(APPEND SAYLARK_QML_FILES
  conversation/OpeningView.qml conversation/ConversationPlaceholder.qml)
list(APPEND SAYLARK_SOURCES
  conversation/ConversationModel.hpp conversation/ConversationModel.cpp
  conversation/TextFolding.hpp conversation/TextFolding.cpp
  conversation/ExportSheetModel.hpp conversation/ExportSheetModel.cpp)
