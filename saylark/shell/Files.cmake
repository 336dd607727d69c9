# The window, the router, the library store and the other shell services.
list(APPEND SAYLARK_QML_FILES
  shell/Main.qml shell/RootView.qml shell/DetailToolbar.qml shell/LibraryList.qml shell/LibraryRow.qml)
list(APPEND SAYLARK_SOURCES
  shell/MacRouter.hpp shell/MacRouter.cpp
  shell/PresentationStyle.hpp
  shell/LibraryItem.hpp shell/LibraryItem.cpp
  shell/LibraryStore.hpp shell/LibraryStore.cpp
  shell/LibraryListModel.hpp shell/LibraryListModel.cpp
  shell/FileSafety.hpp shell/FileSafety.cpp
  shell/SingleInstance.hpp shell/SingleInstance.cpp
  shell/QuitSignals.hpp shell/QuitSignals.cpp
  shell/SettingsFile.hpp shell/SettingsFile.cpp
  shell/AppSetup.hpp shell/AppSetup.cpp
  shell/FileReveal.hpp shell/FileReveal.cpp
  shell/Pasteboard.hpp shell/Pasteboard.cpp)
