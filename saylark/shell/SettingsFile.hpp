#pragma once
// The file the application's settings (QSettings, native format, user scope)
// live in, and the check made before the first QSettings reads it: opening a
// FIFO or a device in its place would block start-up or read anything.
// Main thread, before any QSettings is made.
#include <filesystem>

namespace saylark::app::SettingsFile {

// $XDG_CONFIG_HOME (or ~/.config) + "<organisation>/<application>.conf".
std::filesystem::path path();

// When something other than a regular file stands at `file` (a FIFO, a
// device, a folder, a link to one of them), renames it aside beside itself
// (".<name>.old-<UUID>"), so the settings start from their defaults. A
// regular file, or a link to one, is left as it is. Never throws.
void setAsideIfNotRegular(const std::filesystem::path& file) noexcept;

}  // namespace saylark::app::SettingsFile
