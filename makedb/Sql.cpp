/*
 * Wraps an SQLite connection and a prepared INSERT statement, and turns SQLite error codes into
 * SaylarkError exceptions. A Database is opened and filled through exec, and can later be moved to
 * write-ahead logging. An Inserter borrows the connection's handle, so it has to be destroyed
 * before the Database. Each row is built by calls to set and finished by insert, which leaves the
 * statement empty for the next row.
 */
#include "makedb/Sql.hpp"

#include <algorithm>

#include <sqlite3.h>

#include "SaylarkCore/base/SaylarkError.hpp"

namespace saylark::makedb {

namespace {

// The message belongs to the connection and a later call on it may overwrite it, so call this
// directly after the call that failed.
[[noreturn]] void fail(sqlite3* db) { throw SaylarkError::sqlite(sqlite3_errmsg(db)); }

}  // namespace

Database::Database(const std::filesystem::path& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a connection even when opening fails, and it holds the
        // message. The text is copied before the close frees it; a null handle means there was no
        // memory for one.
        const std::string message = db_ ? sqlite3_errmsg(db_) : "cannot open";
        // The destructor does not run for an object whose constructor throws, so the half-open
        // connection is closed here.
        sqlite3_close(db_);
        db_ = nullptr;
        throw SaylarkError::cannotOpen(path.string() + ": " + message);
    }
    // A generated file can always be made again, so bulk writing goes
    // without a rollback journal and without syncing.
    exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA cache_size=-262144; PRAGMA temp_store=MEMORY;");
}

Database::~Database() { sqlite3_close(db_); }

// Runs every statement in the string in order and stops at the first that fails; with no
// transaction around them, the earlier ones stay in effect.
void Database::exec(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        // Copied into a std::string first, because the buffer from sqlite3_exec is freed on the
        // next line.
        const std::string message = error ? error : sqlite3_errmsg(db_);
        sqlite3_free(error);
        throw SaylarkError::sqlite(message);
    }
}

// Two separate triggers fold the log back: closing the last connection, and a commit that finds
// the log long enough. The config call turns off the first and wal_autocheckpoint=0 the second, so
// both are needed. Both settings belong to this connection and are not stored in the file.
void Database::switchToWal() {
    int off = 0;
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, &off);
    exec("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;");
}

// Numbers only the columns that are present. With columns {guid, date_edited, text} and no
// date_edited in the table, the statement becomes "(guid, text) VALUES (?, ?)" and parameter_
// becomes {1, 0, 2}. SQLite counts parameters from 1, which leaves 0 free to mean absent. At least
// one column must be present, since SQLite rejects an empty column list and the constructor then
// throws.
Inserter::Inserter(const Database& db, const std::string& table, std::vector<std::string> columns,
                   const std::set<std::string>& present)
    : db_(db.handle()), parameter_(columns.size(), 0) {
    std::string names, marks;
    int next = 1;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (!present.contains(columns[i])) continue;
        names += (names.empty() ? "" : ", ") + columns[i];
        marks += (marks.empty() ? "?" : ", ?");
        parameter_[i] = next++;
    }
    const std::string sql = "INSERT INTO " + table + " (" + names + ") VALUES (" + marks + ")";
    if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK) fail(db_);
}

// sqlite3_close refuses to close a connection that still has open statements, so this must run
// before the Database's destructor.
Inserter::~Inserter() { sqlite3_finalize(stmt_); }

void Inserter::set(std::size_t column, Value value) {
    // An index past the constructor's list throws std::out_of_range, while a listed column the
    // table lacks is silently skipped.
    const int p = parameter_.at(column);
    if (p == 0) return;
    switch (value.type) {
    case Value::Type::null: sqlite3_bind_null(stmt_, p); break;
    case Value::Type::integer: sqlite3_bind_int64(stmt_, p, value.integer); break;
    case Value::Type::text:
        // An empty view may have no data pointer, which SQLite would store as NULL.
        sqlite3_bind_text64(stmt_, p, value.text.empty() ? "" : value.text.data(), value.text.size(), SQLITE_STATIC,
                            SQLITE_UTF8);
        break;
    case Value::Type::blob: sqlite3_bind_blob64(stmt_, p, value.blob.data(), value.blob.size(), SQLITE_STATIC); break;
    }
}

std::int64_t Inserter::insert() {
    if (sqlite3_step(stmt_) != SQLITE_DONE) fail(db_);
    // A stepped statement must be reset before new values can be bound. Resetting keeps the old
    // bindings, so they are cleared separately; otherwise a column left unset in the next row
    // would repeat this row's value, or point at borrowed text that is gone.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    return sqlite3_last_insert_rowid(db_);
}

}  // namespace saylark::makedb
