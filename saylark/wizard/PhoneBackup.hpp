#pragma once
// The phone backups on this computer, each with its copy of the phone's
// Messages database under a fixed hashed name. Backups are only read: two
// small property lists per backup folder ("Info.plist" for the name and the
// date, "Manifest.plist" for encryption), each read only when it is a
// regular file of at most 32 MiB, so a named pipe or a huge file in a backup
// folder neither hangs nor floods the reader, and only when it nests within
// the property-list reader's bounds (a damaged or deep list counts as none).
// The phone's name loses control characters and direction overrides.
//
// Plain values and free functions; safe on any thread.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "SaylarkCore/base/Date.hpp"

namespace saylark::app {

struct PhoneBackup {
    std::string id;                     // the backup folder's name
    std::string deviceName = "iPhone";  // the phone's name
    std::optional<Date> date;           // the last backup
    bool encrypted = false;
    std::filesystem::path smsDB;  // the Messages database inside

    // The Messages database's place inside a backup folder.
    static constexpr const char* kDatabasePath = "3d/3d0d7e5fb2ce288813306e4d4636395e047a3d28";
    // The largest property list read.
    static constexpr std::size_t kPlistLimit = std::size_t{32} << 20;

    // The backup in `folder`, or nothing when it holds neither an
    // "Info.plist" nor the database file.
    static std::optional<PhoneBackup> inFolder(const std::filesystem::path& folder);

    // The backup folders searched: the phone sync tool's folder under the
    // home folder and the one under $XDG_DATA_HOME (or ~/.local/share).
    static std::vector<std::filesystem::path> defaultFolders();

    // The backups of every folder in `roots` (one backup per entry), merged
    // and sorted newest first. A folder that cannot be listed adds nothing.
    static std::vector<PhoneBackup> discover(const std::vector<std::filesystem::path>& roots = defaultFolders());

    friend bool operator==(const PhoneBackup&, const PhoneBackup&) = default;
};

// A stable sort, later dates first, undated backups last.
void sortBackupsNewestFirst(std::vector<PhoneBackup>& backups);

}  // namespace saylark::app
