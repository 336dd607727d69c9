#include "SaylarkCore/messages/SnapshotCopy.hpp"

#include <system_error>

#include "SaylarkCore/archive/SaylarkError.hpp"
#include "SaylarkCore/messages/SQLiteDB.hpp"

namespace saylark::SnapshotCopy {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCompanions[] = {"-wal", "-shm"};

void removeWithCompanions(const fs::path& database) {
    std::error_code ec;
    fs::remove(database, ec);
    for (const char* suffix : {"-wal", "-shm", "-journal"}) fs::remove(companion(database, suffix), ec);
}

// The copies live in a private folder and are reopened read-write, so they
// must be writable by their owner even when the user's files are read-only.
void makeOwnerWritable(const fs::path& file) {
    std::error_code ec;
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ec);
}

bool onlineBackup(const fs::path& source, const fs::path& destination, std::chrono::milliseconds busyLimit) {
    try {
        SQLiteDB live(SQLiteDB::fileURI(source, "mode=ro"), /*readOnly=*/true, /*uri=*/true);
        live.snapshot(destination.string(), busyLimit);
        return true;
    } catch (const SaylarkError&) {
        removeWithCompanions(destination);
        return false;
    }
}

}  // namespace

fs::path companion(const fs::path& database, const char* suffix) {
    return fs::path(database.native() + suffix);
}

void take(const fs::path& source, const fs::path& destination, std::chrono::milliseconds busyLimit) {
    std::error_code ec;
    if (fs::exists(companion(source, "-wal"), ec) && onlineBackup(source, destination, busyLimit)) return;

    fs::copy_file(source, destination);
    makeOwnerWritable(destination);
    for (const char* suffix : kCompanions) {
        const fs::path from = companion(source, suffix);
        if (!fs::exists(from, ec)) continue;
        const fs::path to = companion(destination, suffix);
        if (fs::copy_file(from, to, ec)) makeOwnerWritable(to);
    }
}

}  // namespace saylark::SnapshotCopy
