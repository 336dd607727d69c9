#pragma once
// A run of result rows copied out of a statement as SQLite hands them over:
// every integer as it is, every text and blob as its bytes, all in a few
// buffers that a cleared run keeps for the next. Copying a row costs the
// column reads and one copy of its bytes, nothing else: the strings and
// lists of records are made later, from the copy, by whichever thread takes
// the rows, with the reading rules of SQLiteRow.
//
// Thread contract: one thread at a time appends or clears; once handed over,
// any number of threads may read the rows at once.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "SaylarkCore/messages/SQLiteRow.hpp"

namespace saylark {

class RawRows {
public:
    // How a column is taken from the statement: by sqlite3_column_int64,
    // sqlite3_column_text or sqlite3_column_blob, which decides what a value
    // of another type turns into, as for SQLiteRow's readers.
    enum class Kind : std::uint8_t { integer, text, bytes };

    // Rows of a statement whose columns, from 0, are of `columns`, with
    // room for the cells of `rows` rows made at once.
    RawRows(std::span<const Kind> columns, std::size_t rows);

    // Copies the current row of a statement with these columns.
    void append(const SQLiteRow& row);
    // Forgets the rows, keeping the buffers' room.
    void clear() noexcept;
    // Gives the room back when it grew past `bytes` (a run of huge bodies),
    // so that buffers kept for later do not keep it.
    void trim(std::size_t bytes);

    std::size_t size() const noexcept { return kinds_.empty() ? 0 : cells_.size() / kinds_.size(); }
    bool empty() const noexcept { return cells_.empty(); }

    // One copied row, read as SQLiteRow reads the statement's. Each column is
    // read by the reader of its kind: integer and flag for an integer
    // column, the others for a text or bytes column.
    class Row {
    public:
        std::int64_t integer(int column) const noexcept;
        bool flag(int column) const noexcept { return integer(column) != 0; }
        std::optional<std::string> optionalText(int column) const;
        std::string text(int column) const;
        std::optional<std::vector<std::uint8_t>> optionalBytes(int column) const;

    private:
        friend class RawRows;
        Row(const RawRows& rows, std::size_t index) noexcept : rows_(rows), index_(index) {}
        const RawRows& rows_;
        std::size_t index_;
    };
    Row operator[](std::size_t index) const noexcept { return Row(*this, index); }

private:
    // An integer column's value, or where a text or blob column's bytes start
    // in bytes_ and how many there are (-1 for NULL).
    struct Cell {
        std::int64_t value = 0;
        std::int64_t length = -1;
    };
    const Cell& cell(std::size_t row, int column) const noexcept;

    std::vector<Kind> kinds_;
    std::vector<Cell> cells_;  // row after row, a cell per column
    std::string bytes_;
};

}  // namespace saylark
