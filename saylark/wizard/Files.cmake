# The save wizard: its flow and step machine, sources, address book, saving
# and receipts, and one view per step.
list(APPEND SAYLARK_QML_FILES
  wizard/ExtractFlowView.qml wizard/WelcomeStep.qml wizard/AccessStep.qml wizard/PickStep.qml
  wizard/PersonPickRow.qml wizard/SelectionPanel.qml wizard/WorkingStep.qml wizard/DoneStep.qml
  wizard/StepHeader.qml wizard/LinkButton.qml wizard/ErrorNote.qml wizard/SourceMenu.qml)
list(APPEND SAYLARK_SOURCES
  wizard/ExtractFlow.hpp wizard/ExtractFlow.cpp
  wizard/LaunchOptions.hpp wizard/LaunchOptions.cpp
  wizard/PhoneBackup.hpp wizard/PhoneBackup.cpp
  wizard/ContactsResolver.hpp wizard/ContactsResolver.cpp
  wizard/PeoplePickModel.hpp wizard/PeoplePickModel.cpp
  wizard/PickRowsModel.hpp wizard/PickRowsModel.cpp
  wizard/PeoplePictures.hpp wizard/PeoplePictures.cpp
  wizard/SaveRun.hpp wizard/SaveRun.cpp
  wizard/SaveReceipt.hpp wizard/SaveReceipt.cpp)
