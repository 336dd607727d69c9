/*
 * Turns columns of the statement's current row into C++ values. The text and blob readers fetch
 * SQLite's pointer and length and leave the rules to the static textOf and bytesOf, which copy, so
 * a result stays valid after the statement steps on.
 */
#include "SaylarkCore/messages/SQLiteRow.hpp"

#include <cstring>

#include <sqlite3.h>

#include "SaylarkCore/base/UTF8.hpp"

namespace saylark {

std::int64_t SQLiteRow::integer(int column) const noexcept { return sqlite3_column_int64(statement_, column); }

// Ask this before reading the same column as text: SQLite leaves the reported type undefined once
// a value has been converted.
bool SQLiteRow::isInteger(int column) const noexcept {
    return sqlite3_column_type(statement_, column) == SQLITE_INTEGER;
}

std::optional<std::string> SQLiteRow::optionalText(int column) const {
    // The text call comes first because it may convert the value to UTF-8, and the byte count must
    // be that of the converted text.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return textOf(text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
}

std::string SQLiteRow::text(int column) const {
    auto value = optionalText(column);
    return value ? std::move(*value) : std::string();
}

std::optional<std::vector<std::uint8_t>> SQLiteRow::optionalBytes(int column) const {
    // Pointer first, then the length, in the order SQLite documents.
    const auto* blob = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_, column));
    const int size = sqlite3_column_bytes(statement_, column);
    return bytesOf(blob, size > 0 ? static_cast<std::size_t>(size) : 0);
}

std::optional<std::string> SQLiteRow::textOf(const char* text, std::size_t size) {
    if (text == nullptr) return std::nullopt;
    // Five bytes "ab", NUL, "cd" give length 2.
    const void* nul = std::memchr(text, 0, size);
    const std::size_t length = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - text) : size;
    // Nearly every stored text is well-formed: one check and one copy then.
    const std::string_view value(text, length);
    return UTF8::isValid(value) ? std::string(value) : UTF8::repaired(value);
}

std::optional<std::vector<std::uint8_t>> SQLiteRow::bytesOf(const std::uint8_t* blob, std::size_t size) {
    if (blob == nullptr || size == 0) return std::nullopt;
    return std::vector<std::uint8_t>(blob, blob + size);
}

}  // namespace saylark
