/*
 * Makes the private copy by online backup or by copying bytes, with take choosing between them.
 * The source is opened before the choice, so the byte copy reads the database through the handle
 * already checked. A failed backup clears its partial output first, since the byte copy refuses to
 * write over an existing file.
 */
#include "SaylarkCore/messages/SnapshotCopy.hpp"

#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "SaylarkCore/base/SaylarkError.hpp"
#include "SaylarkCore/messages/SQLiteDB.hpp"
#include "SaylarkCore/platform/RegularFile.hpp"

namespace saylark::SnapshotCopy {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

void removeWithCompanions(const fs::path& database) {
    std::error_code ec;
    fs::remove(database, ec);
    for (const char* suffix : kCompanions) fs::remove(companion(database, suffix), ec);
}

// Follows symbolic links; a path that cannot be examined counts as absent.
bool isRegularFile(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool onlineBackup(const fs::path& source, const fs::path& destination, std::chrono::milliseconds busyLimit) {
    try {
        SQLiteDB live(SQLiteDB::fileURI(source, "mode=ro"), /*readOnly=*/true, /*uri=*/true);
        live.snapshot(destination.string(), busyLimit);
        return true;
    } catch (const SaylarkError&) {
        // The connection is already destroyed here, as unwinding ends the try block's objects
        // before the handler runs.
        removeWithCompanions(destination);
        return false;
    }
}

// Copies an open file into a new file at `to`, which its owner may write
// (the copies are reopened read-write, even of a read-only user file).
bool copyInto(RegularFile& from, const fs::path& to) {
    // O_EXCL makes an existing file at this name a failure instead of overwriting it.
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) return false;
    bool ok = true;
    char buffer[1 << 16];
    for (;;) {
        const long got = from.read(buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0) {
            ok = false;
            break;
        }
        // A write may take fewer bytes than asked: if 40000 of 65536 go out, the next round writes
        // the other 25536 from offset 40000. An interrupted write is repeated.
        for (long done = 0; ok && done < got;) {
            const ssize_t put = ::write(out, buffer + done, std::size_t(got - done));
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) ok = false;
            else done += put;
        }
        if (!ok) break;
    }
    // Closing can report a write error that came late, so it counts as a failed copy and the file
    // is removed.
    if (::close(out) != 0) ok = false;
    if (!ok) {
        std::error_code ec;
        fs::remove(to, ec);
    }
    return ok;
}

void copyAsFiles(const fs::path& source, RegularFile& database, const fs::path& destination) {
    if (!copyInto(database, destination)) throw SaylarkError::cannotOpen("it could not be copied");
    for (const char* suffix : kCompanions) {
        // Each companion is renamed after the destination, because SQLite looks for it under the
        // name of the database it opens.
        auto from = RegularFile::open(companion(source, suffix).string());
        if (from) copyInto(*from, companion(destination, suffix));
    }
}

}  // namespace

// Appends to the name itself, so "a.db" gives "a.db-wal"; the path operator "/" would add a
// separator.
fs::path companion(const fs::path& database, const char* suffix) { return fs::path(database.native() + suffix); }

void take(const fs::path& source, const fs::path& destination, std::chrono::milliseconds busyLimit) {
    RegularFile::Refusal refusal{};
    auto database = RegularFile::open(source.string(), RegularFile::Links::follow, &refusal);
    if (!database && refusal == RegularFile::Refusal::notAFile)
        throw SaylarkError::notAMessagesDatabase(source.string());
    if (!database) throw SaylarkError::cannotOpen("it could not be copied");
    // Without its index the log has no writer: SQLite would make the index
    // beside the user's file, so the files are copied instead.
    const bool liveWriter = isRegularFile(companion(source, "-wal")) && isRegularFile(companion(source, "-shm"));
    if (liveWriter && onlineBackup(source, destination, busyLimit)) return;
    copyAsFiles(source, *database, destination);
}

}  // namespace saylark::SnapshotCopy
