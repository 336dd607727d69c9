/*
 * Finds phone backups by listing each root folder and putting every entry through inFolder, which
 * decides from the files inside whether it is a backup. Damaged or unreadable input leads to a
 * default value or a skipped entry, so one bad folder does not stop the search.
 */
#include "wizard/PhoneBackup.hpp"

#include <QDir>
#include <algorithm>
#include <cstdlib>
#include <span>

#include "SaylarkCore/platform/RegularFile.hpp"
#include "SaylarkCore/platform/PropertyList.hpp"
#include "SaylarkCore/platform/TextForms.hpp"
#include "library/LibraryStore.hpp"

namespace saylark::app {
namespace fs = std::filesystem;
namespace {

// The dictionary of a property list file, when it is a regular file within
// the size limit and parses as one.
std::optional<PropertyList::Document> readDictionary(const fs::path& file) {
    // Asks for one byte more than allowed: a file of exactly the limit passes, while a longer one
    // gives itself away by that extra byte.
    const auto bytes = RegularFile::readPrefix(file.string(), PhoneBackup::kPlistLimit + 1);
    if (!bytes || bytes->size() > PhoneBackup::kPlistLimit) return std::nullopt;
    auto document =
        PropertyList::Document::read(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
    if (!document || !document->root().isDictionary()) return std::nullopt;
    return document;
}

}  // namespace

std::optional<PhoneBackup> PhoneBackup::inFolder(const fs::path& folder) {
    PhoneBackup backup;
    // The folder path must not end in a slash, or filename() is empty and so is the id.
    backup.id = folder.filename().string();
    backup.smsDB = folder / kDatabasePath;
    // An "Info.plist" that cannot be read counts as absent, and the folder then needs its database
    // file to pass. With a readable one the database is not looked for, so smsDB may name a file
    // that does not exist.
    if (const auto info = readDictionary(folder / "Info.plist")) {
        if (auto name = info->root()["Device Name"].string()) {
            // A name with nothing left after the cleaning keeps the default "iPhone".
            if (std::string shown = TextForms::withoutControls(*name); !shown.empty())
                backup.deviceName = std::move(shown);
        }
        backup.date = info->root()["Last Backup Date"].date();
    } else {
        std::error_code ec;
        if (!fs::exists(backup.smsDB, ec)) return std::nullopt;
    }
    // Without a readable manifest or a boolean in it, encrypted stays false.
    if (const auto manifest = readDictionary(folder / "Manifest.plist"))
        backup.encrypted = manifest->root()["IsEncrypted"].boolean().value_or(false);
    return backup;
}

std::vector<fs::path> PhoneBackup::defaultFolders() {
    const fs::path home = QDir::homePath().toStdString();
    // The data folder is the one that holds the library's "saylark" folder.
    const fs::path dataHome = LibraryStore::defaultRoot().parent_path().parent_path();
    return {home / "Library/Application Support/MobileSync/Backup", dataHome / "MobileSync/Backup"};
}

std::vector<PhoneBackup> PhoneBackup::discover(const std::vector<fs::path>& roots) {
    std::vector<PhoneBackup> backups;
    for (const fs::path& root : roots) {
        std::error_code ec;
        std::vector<fs::path> entries;
        for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
            entries.push_back(it->path());
        // An error partway through the listing also lands here and drops the entries already
        // gathered from this root.
        if (ec) continue;
        std::sort(entries.begin(), entries.end());  // the listing order of the folder, made stable
        for (const fs::path& entry : entries)
            if (auto backup = inFolder(entry)) backups.push_back(std::move(*backup));
    }
    sortBackupsNewestFirst(backups);
    return backups;
}

void sortBackupsNewestFirst(std::vector<PhoneBackup>& backups) {
    std::stable_sort(backups.begin(), backups.end(), [](const PhoneBackup& a, const PhoneBackup& b) {
        // A dated backup goes before an undated one. Two undated ones compare as equal in both
        // directions, which the sort requires, and so keep their order by root and path.
        if (!a.date || !b.date) return a.date.has_value() && !b.date.has_value();
        return *a.date > *b.date;
    });
}

}  // namespace saylark::app
