# The open conversation's model and the screen around it.
list(APPEND SAYLARK_QML_FILES
  conversation/OpeningView.qml conversation/ConversationScreen.qml conversation/SectionPicker.qml
  conversation/PlaceholderPage.qml conversation/OverviewView.qml conversation/StatTile.qml
  conversation/CollectionTile.qml conversation/SearchView.qml conversation/SearchResultRow.qml
  conversation/ExportSheet.qml conversation/FormatOption.qml)
list(APPEND SAYLARK_SOURCES
  conversation/ConversationModel.hpp conversation/ConversationModel.cpp
  conversation/TextFolding.hpp conversation/TextFolding.cpp
  conversation/ConversationImages.hpp conversation/ConversationImages.cpp
  conversation/ExportRequest.hpp conversation/ExportRequest.cpp
  conversation/NavigationValues.hpp conversation/NavigationValues.cpp
  conversation/CollectionsModel.hpp conversation/CollectionsModel.cpp
  conversation/SearchCorpus.hpp conversation/SearchCorpus.cpp
  conversation/SearchSnippet.hpp conversation/SearchSnippet.cpp
  conversation/SearchResultsModel.hpp conversation/SearchResultsModel.cpp
  conversation/SearchController.hpp conversation/SearchController.cpp
  conversation/OverviewStats.hpp conversation/OverviewStats.cpp
  conversation/MonthChart.hpp conversation/MonthChart.cpp
  conversation/ExportSheetModel.hpp conversation/ExportSheetModel.cpp)
