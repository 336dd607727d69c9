#pragma once
// The private per-user temporary folder that holds every work folder of the
// program (database snapshots, export files). Work folders hold copies of
// someone's messages, so the base folder must be the user's own: it is created
// with mode 0700 and checked, without following symbolic links, to be a folder
// owned by this user that nobody else can enter; anything else is refused.
//
// The base is "saylark-<uid>" inside $TMPDIR, or inside /tmp when that is not
// set (not in the runtime folder, which is too small for large snapshots).
//
// Work folders are named "<prefix><pid>-XXXXXX" (made by mkdtemp), so that the
// folders a crashed process left behind can be recognised and removed by the
// next process that makes folders with the same prefix.

#include <filesystem>
#include <string_view>

namespace saylark::PrivateTempDir {

// The checked base folder, created when absent. Throws std::system_error when
// it cannot be created or is not safe to use (wrong owner, open to others, a
// symbolic link or not a folder).
std::filesystem::path base();

// The work folder `name` (one plain path component) below the base, kept
// from run to run: created with mode 0700 when absent, and checked like the
// base (a folder of ours that nobody else can enter, not a symbolic link).
// Throws std::system_error.
std::filesystem::path namedFolder(std::string_view name);

// A new, empty work folder (mode 0700) below the base. Throws std::system_error.
std::filesystem::path makeFolder(std::string_view prefix);

// Removes the work folders with this prefix whose process is no longer alive.
// Never throws; folders that cannot be removed are left as they are. Returns
// how many folders were removed.
int removeStale(std::string_view prefix) noexcept;

// The process id encoded in a work folder's name, or -1 when the name is not
// of the form "<prefix><pid>-<suffix>".
long ownerPid(std::string_view folderName, std::string_view prefix) noexcept;

}  // namespace saylark::PrivateTempDir
