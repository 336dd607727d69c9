#pragma once
// One row of a running query, read straight from the prepared statement by
// column index (from 0). Every row reader of the Messages reader follows the
// same rules:
// - integer: a NULL reads as 0; a flag is an integer that is not 0;
// - optional text: NULL gives nothing, otherwise the bytes up to the first NUL
//   byte as UTF-8, ill-formed sequences replaced by U+FFFD;
// - text: as optional text, NULL giving the empty text;
// - optional bytes: NULL and the empty blob give nothing, otherwise a copy.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3_stmt;

namespace saylark {

class SQLiteRow {
public:
    explicit SQLiteRow(sqlite3_stmt* statement) noexcept : statement_(statement) {}

    std::int64_t integer(int column) const noexcept;
    bool flag(int column) const noexcept { return integer(column) != 0; }
    std::optional<std::string> optionalText(int column) const;
    std::string text(int column) const;
    std::optional<std::vector<std::uint8_t>> optionalBytes(int column) const;
    // Whether the column holds an integer (not NULL, a real, a text or a
    // blob, which integer() reads as some integer all the same).
    bool isInteger(int column) const noexcept;

    sqlite3_stmt* statement() const noexcept { return statement_; }

    // The rules above applied to a value's bytes as SQLite gives them (a null
    // pointer for NULL), for readers of values copied out of a row.
    static std::optional<std::string> textOf(const char* text, std::size_t size);
    static std::optional<std::vector<std::uint8_t>> bytesOf(const std::uint8_t* blob, std::size_t size);

private:
    sqlite3_stmt* statement_;
};

}  // namespace saylark
