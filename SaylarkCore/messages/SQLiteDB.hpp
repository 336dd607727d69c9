#pragma once
// A thin wrapper of one SQLite connection, through which the Messages reader
// does all its database work. Every failure becomes a SaylarkError whose detail
// is SQLite's own message. Connections run in SQLite's multi-thread mode and
// the wrapper adds no lock: one connection, and every statement prepared on
// it, is used by one thread at a time.
//
// Every connection is hardened, since the database file is picked by the
// user: defensive mode (no writes to the schema tables, no corrupting
// pragmas) and an untrusted schema (functions and virtual tables named in the
// file's schema may not run unless they are harmless).
//
// SQLite's temporary files, which hold copies of rows, are made in the
// program's private temporary folder ("sqlite-temporary" below
// PrivateTempDir::base()); where that folder cannot be had, a connection
// keeps them in memory instead.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <variant>
#include <vector>

#include "SaylarkCore/messages/SQLiteRow.hpp"

struct sqlite3;

namespace saylark {

// A value bound to a statement parameter.
struct SQLValue {
    std::variant<std::nullptr_t, std::int64_t, std::string> value;

    static SQLValue integer(std::int64_t v) { return {v}; }
    static SQLValue text(std::string v) { return {std::move(v)}; }
    static SQLValue null() { return {nullptr}; }
};

using ColumnSet = std::unordered_set<std::string>;

class SQLiteDB {
public:
    // How long the online backup waits in all while its source is busy or
    // locked before it gives up.
    static constexpr std::chrono::milliseconds kSnapshotBusyLimit{30000};

    // Opens a connection: read-only, or read-write creating the file; `path`
    // is a file URI when `uri` is set. Throws SaylarkError::cannotOpen.
    SQLiteDB(std::string path, bool readOnly, bool uri);
    ~SQLiteDB();
    SQLiteDB(const SQLiteDB&) = delete;
    SQLiteDB& operator=(const SQLiteDB&) = delete;

    // The open connection, or null once closed.
    sqlite3* handle() const noexcept { return handle_; }
    // The text the connection was opened with, unchanged.
    const std::string& path() const noexcept { return path_; }
    // The file of the main database as SQLite names it (an absolute path);
    // empty for an in-memory or temporary database, or once closed.
    std::string fileName() const;
    // Interrupts what the connection runs, from any thread, as
    // sqlite3_interrupt does: its running statements fail soon after (a
    // statement it starts later runs as usual). The one call that may come
    // from another thread than the connection's.
    void interrupt() noexcept;

    // Closes the connection; closing twice is harmless.
    void close() noexcept;

    // Runs statements that return no rows. Throws SaylarkError::sqlite.
    void exec(const std::string& sql);

    // Runs one query, binding `bindings` to parameters 1, 2, 3 ... and calling
    // `row` for every result row as it is stepped. Throws SaylarkError::sqlite,
    // or whatever `row` throws, unchanged (the statement is finalized first).
    void query(const std::string& sql, const std::vector<SQLValue>& bindings,
               const std::function<void(const SQLiteRow&)>& row);

    // The column names of a table; empty when there is no such table.
    ColumnSet columns(std::string_view table);

    // Copies the whole main database into a new file at `destination` with the
    // online backup, waiting 50 ms at a time while the source is busy or
    // locked, for at most `busyLimit` in all. Throws SaylarkError.
    void snapshot(const std::string& destination, std::chrono::milliseconds busyLimit = kSnapshotBusyLimit);

    // The "file:" URI of a file-system path with the given query ("mode=ro"):
    // the absolute path with every byte outside the unreserved characters and
    // "/" percent-encoded, so that no character of a file name ("?", "#", "%")
    // can add parameters or change the meaning of the URI.
    static std::string fileURI(const std::filesystem::path& path, std::string_view query);

private:
    std::string path_;
    sqlite3* handle_ = nullptr;
};

}  // namespace saylark
