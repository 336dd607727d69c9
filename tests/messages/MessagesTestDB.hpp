#pragma once
// Small Messages databases for the reader's tests, made from the schema of one
// OS generation (make-db's schema of that name) and a list of statements.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace saylark::test {

// The schema generations, oldest first.
const std::vector<std::string>& schemaNames();

// Runs SQL on a database file with plain SQLite, throwing std::runtime_error
// with SQLite's message on failure.
void runSQL(const std::filesystem::path& db, const std::string& sql);

// Makes a database at `path` from a schema generation (empty: no schema) and
// then runs `statements` in one transaction.
void makeDatabase(const std::filesystem::path& path, std::string_view schema,
                  const std::vector<std::string>& statements);

// Keeps a write-ahead log next to a database: the database is switched to WAL
// mode and `statements` are committed into the log, which is left in place
// (no checkpoint) when the writer closes.
void appendInLog(const std::filesystem::path& path, const std::vector<std::string>& statements);

// A connection that holds the database locked (a WAL writer in exclusive
// locking mode) until it is destroyed.
class LockedDatabase {
public:
    explicit LockedDatabase(const std::filesystem::path& path);
    ~LockedDatabase();
    LockedDatabase(const LockedDatabase&) = delete;
    LockedDatabase& operator=(const LockedDatabase&) = delete;
    void release();

private:
    sqlite3* db_ = nullptr;
};

// Row builders for the columns every generation has.
std::string handleRow(std::int64_t rowID, std::string_view address, std::string_view service);
// `displayName` is left out when absent (the oldest generation has no such column).
std::string chatRow(std::int64_t rowID, std::string_view identifier, std::string_view service,
                    std::optional<std::string_view> displayName = std::nullopt);
std::string memberRow(std::int64_t chatID, std::int64_t handleID);
// A message in a chat: the message row and its join row.
std::string messageRow(std::int64_t rowID, std::int64_t chatID, std::int64_t handleID, std::int64_t date,
                       std::string_view text, bool fromMe = false);
// An SQL text literal.
std::string quoted(std::string_view text);

}  // namespace saylark::test
