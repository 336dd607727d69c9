# The open conversation: its model, how it is opened, its images and
# attachment files, the navigation values and routes, the topic cards' fields,
# and the screen with its pages.
list(APPEND SAYLARK_QML_FILES
  conversation/OpeningView.qml conversation/ConversationScreen.qml conversation/ScreenPages.qml
  conversation/SectionPicker.qml conversation/PlaceholderPage.qml)
list(APPEND SAYLARK_SOURCES
  conversation/ConversationModel.hpp conversation/ConversationModel.cpp
  conversation/TextFolding.hpp conversation/TextFolding.cpp
  conversation/ConversationImages.hpp conversation/ConversationImages.cpp
  conversation/ExportRequest.hpp conversation/ExportRequest.cpp
  conversation/NavigationValues.hpp conversation/NavigationValues.cpp
  conversation/CollectionsModel.hpp conversation/CollectionsModel.cpp
  conversation/SearchCorpus.hpp conversation/SearchCorpus.cpp
  conversation/OverviewStats.hpp conversation/OverviewStats.cpp
  conversation/ModelAttachmentFiles.cpp
  conversation/OpenConversation.hpp conversation/OpenConversation.cpp
  conversation/ImageCache.hpp conversation/ImageCache.cpp
  conversation/Routes.hpp
  conversation/TopicShare.hpp conversation/TopicShare.cpp
  conversation/TopicCardFields.hpp conversation/TopicCardFields.cpp)

# The overview: its tiles and the month chart.
list(APPEND SAYLARK_QML_FILES
  conversation/overview/OverviewView.qml conversation/overview/StatTile.qml
  conversation/overview/CollectionTile.qml)
list(APPEND SAYLARK_SOURCES
  conversation/overview/MonthChart.hpp conversation/overview/MonthChart.cpp
  conversation/overview/MonthChartAccessible.hpp conversation/overview/MonthChartAccessible.cpp)

# Search: the controller, its results and their snippets.
list(APPEND SAYLARK_QML_FILES
  conversation/search/SearchView.qml conversation/search/SearchResultRow.qml)
list(APPEND SAYLARK_SOURCES
  conversation/search/SearchSnippet.hpp conversation/search/SearchSnippet.cpp
  conversation/search/SearchResultsModel.hpp conversation/search/SearchResultsModel.cpp
  conversation/search/SearchController.hpp conversation/search/SearchController.cpp)

# Places: the map, its camera, geography and labels.
list(APPEND SAYLARK_QML_FILES
  conversation/places/PlacesView.qml)
list(APPEND SAYLARK_SOURCES
  conversation/places/Mercator.hpp conversation/places/Mercator.cpp
  conversation/places/MapCamera.hpp conversation/places/MapCamera.cpp
  conversation/places/MapGeography.hpp conversation/places/MapGeography.cpp
  conversation/places/MapLabels.hpp conversation/places/MapLabels.cpp
  conversation/places/GeographyPainter.hpp conversation/places/GeographyPainter.cpp
  conversation/places/MapPicture.hpp conversation/places/MapPicture.cpp
  conversation/places/PlaceMap.hpp conversation/places/PlaceMap.cpp
  conversation/places/PlacesModel.hpp conversation/places/PlacesModel.cpp)

# Photos: the grid, zoom and copying.
list(APPEND SAYLARK_QML_FILES
  conversation/photos/PhotosView.qml conversation/photos/PhotoViewer.qml)
list(APPEND SAYLARK_SOURCES
  conversation/photos/PhotoZoom.hpp conversation/photos/PhotoZoom.cpp
  conversation/photos/PhotoGridModel.hpp conversation/photos/PhotoGridModel.cpp
  conversation/photos/PhotoCopy.hpp conversation/photos/PhotoCopy.cpp)

# The people editor and the avatars it picks.
list(APPEND SAYLARK_QML_FILES
  conversation/people/PeopleEditor.qml)
list(APPEND SAYLARK_SOURCES
  conversation/people/AvatarPicture.hpp conversation/people/AvatarPicture.cpp
  conversation/people/AvatarPicker.hpp conversation/people/AvatarPicker.cpp)

# The export sheet.
list(APPEND SAYLARK_QML_FILES
  conversation/export/ExportSheet.qml conversation/export/FormatOption.qml)
list(APPEND SAYLARK_SOURCES
  conversation/export/ExportSheetModel.hpp conversation/export/ExportSheetModel.cpp)

# Sending to a phone: the pack and the button.
list(APPEND SAYLARK_QML_FILES
  conversation/send/SendButton.qml)
list(APPEND SAYLARK_SOURCES
  conversation/send/PhonePack.hpp conversation/send/PhonePack.cpp
  conversation/send/SendToiPhone.hpp conversation/send/SendToiPhone.cpp)
