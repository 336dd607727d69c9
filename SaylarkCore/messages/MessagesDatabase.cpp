#include "SaylarkCore/messages/MessagesDatabase.hpp"

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <cstdlib>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "SaylarkCore/base/SaylarkError.hpp"
#include "SaylarkCore/messages/SnapshotCopy.hpp"
#include "SaylarkCore/platform/PrivateTempDir.hpp"
#include "SaylarkCore/platform/TextUtilities.hpp"

namespace saylark {

namespace fs = std::filesystem;

namespace {

// The ordinary tables of the main database. Virtual and shadow tables are
// left out: a virtual table posing as one of the required tables would run
// code of its module on every read.
// Whether a file can be an SQLite database: empty (SQLite takes it as an
// empty one) or opening with the format's 16-byte header.
bool mayBeSQLite(const fs::path& file) {
    constexpr char kHeader[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return true;  // the open below gives the reason
    char head[sizeof kHeader] = {};
    const ssize_t got = ::read(fd, head, sizeof head);
    ::close(fd);
    return got == 0 || (got == static_cast<ssize_t>(sizeof head) && std::equal(head, head + sizeof head, kHeader));
}

constexpr const char* kTableList = "SELECT name FROM pragma_table_list WHERE schema = 'main' AND type = 'table'";

// Sets a connection to the snapshot up for reading.
void setUpReading(SQLiteDB& db) {
    db.exec("PRAGMA query_only = 1;");
    // The copy is private to this process and nobody changes it, so it can be
    // read through a memory map: the people list's count visits every message
    // row, and mapped pages make that about twice as fast as reads.
    db.exec("PRAGMA mmap_size = 2147418112;");
}

// Whether a column declared with type `declared` has integer affinity, by
// SQLite's first rule of column affinity: the type names "INT" somewhere, in
// any case.
bool hasIntegerAffinity(std::string_view declared) {
    return Text::lowercased(declared).find("int") != std::string::npos;
}

fs::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
    if (const passwd* entry = ::getpwuid(::geteuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    return "/";
}

}  // namespace

fs::path MessagesDatabase::defaultURL() { return homeFolder() / "Library/Messages/chat.db"; }

MessagesDatabase::Access MessagesDatabase::access(const fs::path& url) {
    // Only a regular file is ever opened (opening some devices has effects of
    // its own); anything else is there, and refused as no database on opening.
    struct stat st {};
    if (::stat(url.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return Access::ok;
    // O_NONBLOCK: a path swapped for a named pipe meanwhile must not hang the test.
    const int fd = ::open(url.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd >= 0) {
        ::close(fd);
        return Access::ok;
    }
    return (errno == EACCES || errno == EPERM) ? Access::needsFullDiskAccess : Access::missing;
}

MessagesDatabase::MessagesDatabase(fs::path url, SourceInfo::Kind kind, std::chrono::milliseconds busyLimit)
    : originalURL_(std::move(url)), kind_(kind) {
    switch (access(originalURL_)) {
    case Access::needsFullDiskAccess: throw SaylarkError::needsFullDiskAccess();
    case Access::missing: throw SaylarkError::noMessagesDatabase(originalURL_.string());
    case Access::ok: break;
    }
    // Snapshots left by a process that crashed hold a full copy of someone's
    // messages; they go before a new one is made.
    PrivateTempDir::removeStale(kSnapshotPrefix);
    snapshotDir_ = PrivateTempDir::makeFolder(kSnapshotPrefix);
    try {
        open(busyLimit);
    } catch (...) {
        close();
        throw;
    }
}

MessagesDatabase::~MessagesDatabase() { close(); }

void MessagesDatabase::open(std::chrono::milliseconds busyLimit) {
    const fs::path copy = snapshotDir_ / "snapshot.db";
    SnapshotCopy::take(originalURL_, copy, busyLimit);
    // A picture or a document chosen by mistake is named as such, not
    // reported as a failed read.
    if (!mayBeSQLite(copy)) throw SaylarkError::notAMessagesDatabase(originalURL_.string());

    db_ = std::make_unique<SQLiteDB>(copy.string(), /*readOnly=*/false, /*uri=*/false);
    setUpReading(*db_);

    ColumnSet tables;
    db_->query(kTableList, {}, [&](const SQLiteRow& row) { tables.insert(row.text(0)); });
    for (std::string_view required : kRequiredTables) {
        if (!tables.contains(std::string(required))) throw SaylarkError::notAMessagesDatabase(originalURL_.string());
    }
    messageColumns_ = db_->columns("message");
    if (tables.contains("attachment")) attachmentColumns_ = db_->columns("attachment");
    db_->query("SELECT type FROM pragma_table_info('chat_message_join') WHERE name = 'message_id'", {},
               [&](const SQLiteRow& row) { integerJoinIDs_ = hasIntegerAffinity(row.text(0)); });
}

std::unique_ptr<SQLiteDB> MessagesDatabase::openReader(const std::string& file) noexcept {
    try {
        // As a URI that says read-only, every byte of the name escaped, so
        // the name cannot add parameters.
        auto reader = std::make_unique<SQLiteDB>(SQLiteDB::fileURI(file, "mode=ro"), /*readOnly=*/true, /*uri=*/true);
        setUpReading(*reader);
        // A read opens the file for real (and its log, if any): a connection
        // that cannot read fails here, not halfway through a read.
        reader->exec("SELECT 1 FROM sqlite_schema LIMIT 1;");
        return reader;
    } catch (...) {
        return nullptr;
    }
}

std::vector<std::unique_ptr<SQLiteDB>> MessagesDatabase::readers(std::size_t count) {
    // The kept connections in the order they were kept, so that each slice of
    // a read like the last one falls to the connection that read it then and
    // has its pages mapped already.
    const std::size_t kept = std::min(count, readers_.size());
    const auto from = readers_.end() - static_cast<std::ptrdiff_t>(kept);
    std::vector<std::unique_ptr<SQLiteDB>> out(std::make_move_iterator(from), std::make_move_iterator(readers_.end()));
    readers_.erase(from, readers_.end());
    if (out.size() == count || !db_ || closed_) return out;
    // The file the first connection reads, by its own name: nothing else
    // (no in-memory or temporary database) can be opened again.
    const std::string file = db_->fileName();
    if (file.empty()) return out;
    std::vector<std::unique_ptr<SQLiteDB>> opened(count - out.size());
    try {
        std::vector<std::jthread> opening;
        for (std::size_t i = 1; i < opened.size(); ++i)
            opening.emplace_back([&opened, &file, i] { opened[i] = openReader(file); });
        opened[0] = openReader(file);
    } catch (const std::system_error&) {
        // No thread to be had: the connections opened so far serve.
    }
    for (auto& reader : opened)
        if (reader) out.push_back(std::move(reader));
    return out;
}

void MessagesDatabase::keepReaders(std::vector<std::unique_ptr<SQLiteDB>>&& readers) {
    if (closed_) return;
    for (auto& reader : readers) readers_.push_back(std::move(reader));
    readers.clear();
}

void MessagesDatabase::close() noexcept {
    readers_.clear();
    if (db_) db_->close();
    if (snapshotDir_.empty() || closed_) return;
    closed_ = true;
    std::error_code ec;
    fs::remove_all(snapshotDir_, ec);
}

}  // namespace saylark
