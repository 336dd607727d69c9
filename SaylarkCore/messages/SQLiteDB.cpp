#include "SaylarkCore/messages/SQLiteDB.hpp"

#include <algorithm>
#include <system_error>

#include <sqlite3.h>

#include "SaylarkCore/base/SaylarkError.hpp"
#include "SaylarkCore/platform/PrivateTempDir.hpp"

namespace saylark {

namespace {

constexpr int kBusyTimeoutMs = 3000;
constexpr int kBackupPagesPerStep = 2048;
constexpr int kBackupSleepMs = 50;

std::string errorMessage(sqlite3* db) {
    const char* message = sqlite3_errmsg(db);
    return message ? message : "unknown";
}

// Finalizes a prepared statement on every way out of a query.
struct StatementGuard {
    sqlite3_stmt* statement;
    ~StatementGuard() { sqlite3_finalize(statement); }
};

void bind(sqlite3_stmt* statement, int index, const SQLValue& value) {
    // Bind results are not checked: an out-of-range index or a type the
    // statement does not expect shows up when the statement runs.
    if (const auto* i = std::get_if<std::int64_t>(&value.value)) {
        sqlite3_bind_int64(statement, index, *i);
    } else if (const auto* s = std::get_if<std::string>(&value.value)) {
        sqlite3_bind_text(statement, index, s->c_str(), -1, SQLITE_TRANSIENT);
    } else {
        sqlite3_bind_null(statement, index);
    }
}

// A double-quoted SQL identifier.
std::string quotedIdentifier(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        out += c;
        if (c == '"') out += '"';
    }
    out += '"';
    return out;
}

// SQLite's own temporary files (the spill of a large sort, temporary tables)
// hold copies of message rows, so they go into the program's private
// folder rather than the shared one SQLite would pick. The folder is a
// process-wide setting of SQLite: it is set once, before this process opens
// its first connection, and never changed. Whether it could be set.
bool temporaryFilesArePrivate() {
    static const bool set = [] {
        try {
            const std::string folder = PrivateTempDir::namedFolder("sqlite-temporary").string();
            sqlite3_temp_directory = sqlite3_mprintf("%s", folder.c_str());
        } catch (const std::exception&) {  // no private folder could be had
            return false;
        }
        return sqlite3_temp_directory != nullptr;
    }();
    return set;
}

}  // namespace

SQLiteDB::SQLiteDB(std::string path, bool readOnly, bool uri) : path_(std::move(path)) {
    int flags = readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (uri) flags |= SQLITE_OPEN_URI;
    flags |= SQLITE_OPEN_NOMUTEX;

    const bool privateTemporaryFiles = temporaryFilesArePrivate();
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path_.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        if (db == nullptr) throw SaylarkError::cannotOpen("code " + std::to_string(rc));
        std::string message = errorMessage(db);
        sqlite3_close_v2(db);
        throw SaylarkError::cannotOpen(message);
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Without a private folder, this connection keeps what it would have
    // spilled in memory.
    if (!privateTemporaryFiles) sqlite3_exec(db, "PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr);
    handle_ = db;
}

SQLiteDB::~SQLiteDB() { close(); }

void SQLiteDB::close() noexcept {
    if (handle_ == nullptr) return;
    sqlite3_close_v2(handle_);
    handle_ = nullptr;
}

std::string SQLiteDB::fileName() const {
    if (handle_ == nullptr) return {};
    const char* name = sqlite3_db_filename(handle_, "main");
    return name != nullptr ? name : "";
}

void SQLiteDB::interrupt() noexcept {
    if (handle_ != nullptr) sqlite3_interrupt(handle_);
}

void SQLiteDB::exec(const std::string& sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(handle_, sql.c_str(), nullptr, nullptr, &message);
    if (rc == SQLITE_OK) {
        sqlite3_free(message);
        return;
    }
    std::string detail = message ? message : "unknown";
    sqlite3_free(message);
    throw SaylarkError::sqlite(std::move(detail));
}

void SQLiteDB::query(const std::string& sql, const std::vector<SQLValue>& bindings,
                     const std::function<void(const SQLiteRow&)>& row) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK || statement == nullptr) {
        sqlite3_finalize(statement);  // harmless on null
        throw SaylarkError::sqlite(errorMessage(handle_));
    }
    StatementGuard guard{statement};
    for (std::size_t i = 0; i < bindings.size(); ++i) bind(statement, static_cast<int>(i + 1), bindings[i]);

    const SQLiteRow current(statement);
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) row(current);
    if (rc != SQLITE_DONE) throw SaylarkError::sqlite(errorMessage(handle_));
}

ColumnSet SQLiteDB::columns(std::string_view table) {
    ColumnSet names;
    query("PRAGMA table_info(" + quotedIdentifier(table) + ")", {}, [&](const SQLiteRow& r) {
        if (auto name = r.optionalText(1)) names.insert(std::move(*name));
    });
    return names;
}

void SQLiteDB::snapshot(const std::string& destination, std::chrono::milliseconds busyLimit) {
    using Clock = std::chrono::steady_clock;
    sqlite3* target = nullptr;
    if (sqlite3_open_v2(destination.c_str(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(target);
        throw SaylarkError::cannotOpen("snapshot");
    }
    sqlite3_backup* backup = sqlite3_backup_init(target, "main", handle_, "main");
    if (backup == nullptr) {
        std::string message = errorMessage(target);
        sqlite3_close_v2(target);
        throw SaylarkError::sqlite(std::move(message));
    }

    // The waits for a busy source, both the 50 ms sleeps here and SQLite's own
    // busy handler inside a step, together stay within busyLimit.
    const auto deadline = Clock::now() + busyLimit;
    int rc;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        sqlite3_busy_timeout(handle_, static_cast<int>(std::clamp<long long>(left, 0, kBusyTimeoutMs)));
        rc = sqlite3_backup_step(backup, kBackupPagesPerStep);
        if (rc == SQLITE_OK) continue;
        if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && Clock::now() < deadline) {
            sqlite3_sleep(kBackupSleepMs);
            continue;
        }
        break;
    }
    sqlite3_backup_finish(backup);
    sqlite3_busy_timeout(handle_, kBusyTimeoutMs);
    sqlite3_close_v2(target);
    if (rc != SQLITE_DONE) throw SaylarkError::sqlite("snapshot step " + std::to_string(rc));
}

std::string SQLiteDB::fileURI(const std::filesystem::path& path, std::string_view query) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    if (ec) absolute = path;
    // "file://" with an empty authority, then the absolute path: a path that
    // starts with "//" can never be taken for an authority.
    std::string uri = "file://";
    for (unsigned char c : absolute.native()) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
        if (unreserved) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 0xF];
        }
    }
    if (!query.empty()) {
        uri += '?';
        uri += query;
    }
    return uri;
}

}  // namespace saylark
