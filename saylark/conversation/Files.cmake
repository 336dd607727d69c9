# The open conversation's model and the screen around it.
list(APPEND SAYLARK_QML_FILES
  conversation/OpeningView.qml conversation/ConversationScreen.qml conversation/ScreenPages.qml conversation/SectionPicker.qml
  conversation/PlaceholderPage.qml conversation/OverviewView.qml conversation/StatTile.qml
  conversation/CollectionTile.qml conversation/SearchView.qml conversation/SearchResultRow.qml
  conversation/PlacesView.qml conversation/SendButton.qml conversation/PhotosView.qml
  conversation/PhotoViewer.qml conversation/PeopleEditor.qml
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
  conversation/MonthChartAccessible.hpp conversation/MonthChartAccessible.cpp
  conversation/AttachmentFiles.hpp conversation/AttachmentFiles.cpp conversation/ModelAttachmentFiles.cpp
  conversation/AvatarPicture.hpp conversation/AvatarPicture.cpp
  conversation/Mercator.hpp conversation/Mercator.cpp
  conversation/MapCamera.hpp conversation/MapCamera.cpp
  conversation/MapGeography.hpp conversation/MapGeography.cpp
  conversation/MapLabels.hpp conversation/MapLabels.cpp
  conversation/GeographyPainter.hpp conversation/GeographyPainter.cpp
  conversation/MapPicture.hpp conversation/MapPicture.cpp
  conversation/PlaceMap.hpp conversation/PlaceMap.cpp
  conversation/PlacesModel.hpp conversation/PlacesModel.cpp
  conversation/PhotoZoom.hpp conversation/PhotoZoom.cpp
  conversation/PhonePack.hpp conversation/PhonePack.cpp
  conversation/SendToiPhone.hpp conversation/SendToiPhone.cpp
  conversation/PhotoGridModel.hpp conversation/PhotoGridModel.cpp
  conversation/ImageCache.hpp conversation/ImageCache.cpp
  conversation/PhotoCopy.hpp conversation/PhotoCopy.cpp
  conversation/AvatarPicker.hpp conversation/AvatarPicker.cpp
  conversation/ExportSheetModel.hpp conversation/ExportSheetModel.cpp)
