# The design system: palette, metrics, fonts, symbols and the small shared views.
list(APPEND SAYLARK_QML_FILES
  design/Metrics.qml design/Symbol.qml design/Card.qml design/Chip.qml design/Avatar.qml design/Eyebrow.qml
  design/SymbolBadge.qml design/StepRow.qml design/PrimaryButton.qml design/SecondaryButton.qml
  design/Wordmark.qml design/MakerMark.qml design/DisplayControls.qml design/SegmentedPicker.qml
  design/PopupShadow.qml design/FileChooser.qml design/FileChooserRow.qml)
list(APPEND SAYLARK_SOURCES
  design/Palette.hpp design/Palette.cpp
  design/Fonts.hpp design/Fonts.cpp
  design/Design.hpp design/Design.cpp
  design/CountTexts.hpp design/CountTexts.cpp
  design/DateFormats.hpp design/DateFormats.cpp
  design/Symbols.hpp design/Symbols.cpp
  design/DisplayPrefs.hpp design/DisplayPrefs.cpp
  design/BrandImages.hpp design/BrandImages.cpp
  design/FileChoice.hpp design/FileChoice.cpp)
set_source_files_properties(design/Metrics.qml PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
list(APPEND SAYLARK_QML_FILES design/WheelSteps.qml)
