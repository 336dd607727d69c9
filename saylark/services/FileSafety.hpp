#pragma once
// Folder operations of the library: owner-only folders, and putting a
// finished folder in place of an older one without a moment in which neither
// exists. Files are written with the core's AtomicFile (complete protection).
#include <filesystem>

namespace saylark::app::FileSafety {

// Creates the folder and its missing parents with mode 0700. Throws
// std::system_error.
void makePrivateFolder(const std::filesystem::path& path);

// Puts the finished folder `staging` at `destination`. When a folder is
// already there the two are exchanged in one step (or, where the file system
// cannot exchange, the old one is first renamed aside and renamed back if the
// move fails); the old copy is removed only after the new one is in place.
// Throws std::system_error; `destination` then still holds what it held.
void moveIntoPlace(const std::filesystem::path& staging, const std::filesystem::path& destination);

// Whether the name is that of an old copy moveIntoPlace set aside: such a
// folder is only left over when the program stopped in the middle of a move.
bool isSetAside(const std::filesystem::path& path);

// Removes a file or folder with everything in it; errors are ignored.
void removeQuietly(const std::filesystem::path& path) noexcept;

}  // namespace saylark::app::FileSafety
