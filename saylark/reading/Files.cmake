# The reading views: timeline, topics and sessions.
list(APPEND SAYLARK_SOURCES
  reading/Routes.hpp)
