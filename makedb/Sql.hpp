#pragma once
// The little SQLite layer make-db writes through: a connection that can be
// closed without folding its write-ahead log back, and row inserters that
// fill only the columns the loaded schema has.

#include <cstdint>
#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace saylark::makedb {

class Database {
public:
    // Creates the file (it must not exist yet) and opens it for bulk writing.
    explicit Database(const std::filesystem::path& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    sqlite3* handle() const { return db_; }
    void exec(const std::string& sql);
    // Switches to write-ahead logging; from then on the log is never folded
    // back into the database, not even on close, so it keeps the rows written
    // after this call, as a live Messages database often does.
    void switchToWal();

private:
    sqlite3* db_ = nullptr;
};

// One value for a column; text and bytes are borrowed until the row is inserted.
struct Value {
    enum class Type { null, integer, text, blob } type = Type::null;
    std::int64_t integer = 0;
    std::string_view text;
    std::span<const std::uint8_t> blob;

    static Value of(std::int64_t v) { return {Type::integer, v, {}, {}}; }
    static Value of(std::string_view v) { return {Type::text, 0, v, {}}; }
    static Value ofBytes(std::span<const std::uint8_t> v) { return {Type::blob, 0, {}, v}; }
};

// Inserts rows into one table. The caller names the columns it knows how to
// fill; those the table lacks are left out of the statement, and their values
// are ignored, so one caller serves every schema generation.
class Inserter {
public:
    Inserter(const Database& db, const std::string& table, std::vector<std::string> columns,
             const std::set<std::string>& present);
    ~Inserter();
    Inserter(const Inserter&) = delete;
    Inserter& operator=(const Inserter&) = delete;

    // Column index (position in the constructor's list) -> value for the next row.
    void set(std::size_t column, Value value);
    // Inserts the row, resets every value to NULL, returns the new ROWID.
    std::int64_t insert();

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    std::vector<int> parameter_;  // per column: bound parameter number, or 0 when absent
};

}  // namespace saylark::makedb
