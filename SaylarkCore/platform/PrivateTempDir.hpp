#pragma once
// The private per-user temporary folder that holds every work folder of the
// program (database snapshots, export files). Work folders hold copies of
// someone's messages, so the base folder must be the user's own: it is created
// with mode 0700 and checked, without following symbolic links, to be a folder
// owned by this user, and set to 0700 when its mode lets others in.
//
// The base is "saylark-<uid>" inside $TMPDIR, or inside /tmp when that is not
// set (not in the runtime folder, which is too small for large snapshots).
// When that name is taken by anything not ours (another user's folder, a
// symbolic link, a file), nothing there is followed or written: the base is
// "$XDG_RUNTIME_DIR/saylark" when the runtime folder is ours, else a fresh
// "saylark-<uid>-<pid>-XXXXXX" made for this process with mkdtemp (and
// found again by its later calls; those of ended processes are removed).
//
// Work folders are named "<prefix><pid>-XXXXXX" (made by mkdtemp), so that the
// folders a crashed process left behind can be recognised and removed by the
// next process that makes folders with the same prefix.
//
// Safe on any thread: every call works on the file system alone.

#include <filesystem>
#include <string_view>

namespace saylark::PrivateTempDir {

// The checked base folder, created when absent. Throws
// SaylarkError::unsafeTemporaryFolder when the usual folder is not ours and no
// other could be made, std::system_error when none can be created.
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
