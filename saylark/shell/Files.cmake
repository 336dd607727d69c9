# The window, its setup, the router and the root views.
list(APPEND SAYLARK_QML_FILES
  shell/Main.qml shell/RootView.qml shell/DetailToolbar.qml)
list(APPEND SAYLARK_SOURCES
  shell/MacRouter.hpp shell/MacRouter.cpp
  shell/QuitSignals.hpp shell/QuitSignals.cpp
  shell/SettingsFile.hpp shell/SettingsFile.cpp
  shell/AppSetup.hpp shell/AppSetup.cpp)
