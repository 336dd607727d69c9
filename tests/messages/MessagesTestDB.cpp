/*
 * Builds small SQLite databases for tests by turning row builders' text into SQL scripts and
 * running them over short-lived connections. The builders return statements without a final
 * semicolon, which the joining step adds before the script runs inside one transaction. Failures
 * surface as exceptions after the connection is closed. A separate class keeps its connection open
 * to hold a lock.
 */
#include "MessagesTestDB.hpp"

#include <stdexcept>

#include <sqlite3.h>

#include "support/TestSupport.hpp"
#include "makedb/Schema.hpp"

namespace saylark::test {

namespace fs = std::filesystem;

namespace {

// SQLite usually hands back a connection even when opening fails, so it is closed here too, after
// its message has been copied. It is null only when memory ran out.
sqlite3* openOrThrow(const fs::path& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        std::string message = db ? sqlite3_errmsg(db) : "no memory";
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + path.string() + ": " + message);
    }
    return db;
}

void execOrThrow(sqlite3* db, const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        // The message belongs to SQLite, so it is copied and freed before the throw.
        std::string text = message ? message : "unknown";
        sqlite3_free(message);
        throw std::runtime_error(text + " in: " + sql.substr(0, 200));
    }
}

std::string joined(const std::vector<std::string>& statements) {
    std::string sql;
    for (const auto& s : statements) sql += s + ";\n";
    return sql;
}

}  // namespace

// The list is built on the first call and kept, so the returned reference stays valid.
const std::vector<std::string>& schemaNames() {
    static const std::vector<std::string> names = makedb::schemaNames();
    return names;
}

void runSQL(const fs::path& path, const std::string& sql) {
    sqlite3* db = openOrThrow(path);
    try {
        execOrThrow(db, sql);
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    sqlite3_close(db);
}

void makeDatabase(const fs::path& path, std::string_view schema, const std::vector<std::string>& statements) {
    std::string sql;
    if (!schema.empty()) sql = makedb::schemaSQL(std::string(schema));
    // The schema runs ahead of BEGIN. If a statement fails, closing the connection rolls back the
    // rows.
    runSQL(path, sql + "BEGIN;\n" + joined(statements) + "COMMIT;");
}

void appendInLog(const fs::path& path, const std::vector<std::string>& statements) {
    sqlite3* db = openOrThrow(path);
    int off = 0;
    // Without this, closing the last connection would copy the log into the database and delete
    // it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, &off);
    try {
        // Run before BEGIN because the journal mode can't switch to WAL inside a transaction.
        // Turning off automatic checkpoints keeps a large batch in the log.
        execOrThrow(db, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;");
        execOrThrow(db, "BEGIN;\n" + joined(statements) + "COMMIT;");
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    sqlite3_close(db);
}

LockedDatabase::LockedDatabase(const fs::path& path) : db_(openOrThrow(path)) {
    // In exclusive locking mode a WAL writer keeps its lock after the first
    // write, and readers meet SQLITE_BUSY until it closes.
    int off = 0;
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, &off);
    execOrThrow(db_,
                "PRAGMA locking_mode=EXCLUSIVE; PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                "BEGIN IMMEDIATE; CREATE TABLE IF NOT EXISTS lock_probe(x); INSERT INTO lock_probe VALUES(1); COMMIT;");
}

LockedDatabase::~LockedDatabase() { release(); }

// Clearing the pointer makes a second call harmless, so the destructor can follow an explicit
// release.
void LockedDatabase::release() {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

// Doubles each single quote, so it's becomes 'it''s'.
std::string quoted(std::string_view text) {
    std::string out = "'";
    for (char c : text) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out + "'";
}

std::string handleRow(std::int64_t rowID, std::string_view address, std::string_view service) {
    return "INSERT INTO handle(ROWID, id, service) VALUES(" + std::to_string(rowID) + ", " + quoted(address) + ", " +
           quoted(service) + ")";
}

std::string chatRow(std::int64_t rowID, std::string_view identifier, std::string_view service,
                    std::optional<std::string_view> displayName) {
    const std::string id = std::to_string(rowID);
    std::string columns = "ROWID, guid, chat_identifier, service_name";
    std::string values = id + ", 'chat-guid-" + id + "', " + quoted(identifier) + ", " + quoted(service);
    // The column is named only when a value is given. An empty name is still written as '', unlike
    // an absent one.
    if (displayName) {
        columns += ", display_name";
        values += ", " + quoted(*displayName);
    }
    return "INSERT INTO chat(" + columns + ") VALUES(" + values + ")";
}

std::string memberRow(std::int64_t chatID, std::int64_t handleID) {
    return "INSERT INTO chat_handle_join(chat_id, handle_id) VALUES(" + std::to_string(chatID) + ", " +
           std::to_string(handleID) + ")";
}

// Returns two statements as one string, with a semicolon between them but none at the end. Both
// use the same ROWID, which ties the message to its chat.
std::string messageRow(std::int64_t rowID, std::int64_t chatID, std::int64_t handleID, std::int64_t date,
                       std::string_view text, bool fromMe) {
    const std::string id = std::to_string(rowID);
    return "INSERT INTO message(ROWID, guid, text, handle_id, date, is_from_me) VALUES(" + id + ", 'msg-guid-" + id +
           "', " + quoted(text) + ", " + std::to_string(handleID) + ", " + std::to_string(date) + ", " +
           (fromMe ? "1" : "0") + ");\nINSERT INTO chat_message_join(chat_id, message_id) VALUES(" +
           std::to_string(chatID) + ", " + id + ")";
}

}  // namespace saylark::test
