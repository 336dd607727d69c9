# The open conversation's model and the screen around it.
list(APPEND SAYLARK_QML_FILES
  conversation/OpeningView.qml conversation/ConversationPlaceholder.qml
  conversation/PlacesView.qml conversation/SendButton.qml)
list(APPEND SAYLARK_SOURCES
  conversation/ConversationModel.hpp conversation/ConversationModel.cpp
  conversation/TextFolding.hpp conversation/TextFolding.cpp
  conversation/AttachmentFiles.hpp conversation/AttachmentFiles.cpp
  conversation/AvatarPicture.hpp conversation/AvatarPicture.cpp
  conversation/Coastlines.hpp conversation/Coastlines.cpp
  conversation/MapCamera.hpp conversation/MapCamera.cpp
  conversation/PlaceMap.hpp conversation/PlaceMap.cpp
  conversation/PlacesModel.hpp conversation/PlacesModel.cpp
  conversation/PhotoZoom.hpp conversation/PhotoZoom.cpp
  conversation/PhonePack.hpp conversation/PhonePack.cpp
  conversation/SendToiPhone.hpp conversation/SendToiPhone.cpp
  conversation/PhotoGridModel.hpp conversation/PhotoGridModel.cpp)
