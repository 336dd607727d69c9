# The library: its items, the store of conversations on disk, where an
# attachment's file lies, the list model and the sidebar views that draw it.
list(APPEND SAYLARK_QML_FILES
  library/LibraryList.qml library/LibraryRow.qml)
list(APPEND SAYLARK_SOURCES
  library/PresentationStyle.hpp
  library/LibraryItem.hpp library/LibraryItem.cpp
  library/LibraryStore.hpp library/LibraryStore.cpp
  library/LibraryListModel.hpp library/LibraryListModel.cpp
  library/AttachmentFiles.hpp library/AttachmentFiles.cpp)
