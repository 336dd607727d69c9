# The save wizard.
list(APPEND SAYLARK_QML_FILES
  wizard/WizardPlaceholder.qml)
