/*
 * Copies SQLite rows into flat buffers and rebuilds values from them later. append writes one
 * fixed-size cell per column and puts text and blob bytes into a shared string; the Row readers
 * find a cell by row and column and hand its bytes to SQLiteRow's converters. Rows refer back to
 * their RawRows, so they must not be used after it is cleared or destroyed.
 */
#include "SaylarkCore/messages/RawRows.hpp"

#include <cassert>

#include <sqlite3.h>

#include "SaylarkCore/platform/LargeBuffers.hpp"

namespace saylark {

RawRows::RawRows(std::span<const Kind> columns, std::size_t rows) : kinds_(columns.begin(), columns.end()) {
    cells_.reserve(rows * kinds_.size());
    // Filled right away, by a thread that should not stop for a trap per page.
    LargeBuffers::populate(cells_.data(), cells_.capacity() * sizeof(Cell));
}

void RawRows::append(const SQLiteRow& row) {
    sqlite3_stmt* statement = row.statement();
    const std::size_t at = cells_.size();
    // New cells start with length -1, so a NULL text or blob needs no further write.
    cells_.resize(at + kinds_.size());
    Cell* cell = cells_.data() + at;
    for (std::size_t i = 0; i < kinds_.size(); ++i, ++cell) {
        const int column = static_cast<int>(i);
        if (kinds_[i] == Kind::integer) {
            // SQLite reads a NULL as 0 here, so an integer column does not tell the two apart.
            cell->value = sqlite3_column_int64(statement, column);
            continue;
        }
        // Pointer first, then the length, in the order SQLite documents.
        const char* data = kinds_[i] == Kind::text
                               ? reinterpret_cast<const char*>(sqlite3_column_text(statement, column))
                               : static_cast<const char*>(sqlite3_column_blob(statement, column));
        // SQLite also returns a null pointer for a blob of zero length, which therefore reads back
        // like NULL.
        if (data == nullptr) continue;
        const int size = sqlite3_column_bytes(statement, column);
        // An offset survives the buffer moving as it grows: "abc" appended after 10 bytes gives
        // value 10, length 3.
        cell->value = static_cast<std::int64_t>(bytes_.size());
        cell->length = size > 0 ? size : 0;
        bytes_.append(data, static_cast<std::size_t>(cell->length));
    }
}

void RawRows::clear() noexcept {
    cells_.clear();
    bytes_.clear();
}

void RawRows::trim(std::size_t bytes) {
    // Swapping drops the contents as well as the room, so call this after clear; cells left behind
    // would point at bytes that are gone.
    if (bytes_.capacity() > bytes) std::string().swap(bytes_);
}

const RawRows::Cell& RawRows::cell(std::size_t row, int column) const noexcept {
    // With 5 columns, row 2, column 1 is cell 2 * 5 + 1 = 11. Neither index is checked.
    return cells_[row * kinds_.size() + static_cast<std::size_t>(column)];
}

std::int64_t RawRows::Row::integer(int column) const noexcept {
    assert(rows_.kinds_[static_cast<std::size_t>(column)] == Kind::integer);
    return rows_.cell(index_, column).value;
}

std::optional<std::string> RawRows::Row::optionalText(int column) const {
    assert(rows_.kinds_[static_cast<std::size_t>(column)] != Kind::integer);
    const Cell& c = rows_.cell(index_, column);
    if (c.length < 0) return std::nullopt;
    // An empty text has no bytes of its own, but is a text all the same.
    const char* data = c.length > 0 ? rows_.bytes_.data() + c.value : "";
    return SQLiteRow::textOf(data, static_cast<std::size_t>(c.length));
}

// NULL and empty text both come back as an empty string; use optionalText to tell them apart.
std::string RawRows::Row::text(int column) const {
    auto value = optionalText(column);
    return value ? std::move(*value) : std::string();
}

std::optional<std::vector<std::uint8_t>> RawRows::Row::optionalBytes(int column) const {
    assert(rows_.kinds_[static_cast<std::size_t>(column)] != Kind::integer);
    const Cell& c = rows_.cell(index_, column);
    // Unlike optionalText, a length of 0 also counts as nothing here.
    if (c.length <= 0) return std::nullopt;
    return SQLiteRow::bytesOf(reinterpret_cast<const std::uint8_t*>(rows_.bytes_.data() + c.value),
                              static_cast<std::size_t>(c.length));
}

}  // namespace saylark
