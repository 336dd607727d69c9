# The services every screen may use: revealing a file, the pasteboard, file
# safety, the scheduler of delayed work and the single instance.
list(APPEND SAYLARK_SOURCES
  services/FileSafety.hpp services/FileSafety.cpp
  services/SingleInstance.hpp services/SingleInstance.cpp
  services/FileReveal.hpp services/FileReveal.cpp
  services/Pasteboard.hpp services/Pasteboard.cpp
  services/Scheduler.hpp services/Scheduler.cpp)
