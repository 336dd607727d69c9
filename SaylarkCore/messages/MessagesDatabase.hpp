#pragma once
// An open, private, read-only view of one Messages database: the one of this
// user, the copy in a phone backup, or any database file the user picks.
//
// The user's file is opened only to test access and to copy it: the database
// is copied into a private snapshot folder (by SQLite's online backup from a
// read-only connection when a write-ahead log is present, by a plain file copy
// otherwise), and only that copy is opened, switched to query-only. The user's
// database and its log are never written. Closing or destroying the object
// removes the snapshot folder; the folders of a process that crashed are
// removed the next time a database is opened.
//
// One object is used by one thread at a time.

#include <chrono>
#include <filesystem>
#include <memory>

#include "SaylarkCore/archive/Records.hpp"
#include "SaylarkCore/messages/SQLiteDB.hpp"

namespace saylark {

class MessagesDatabase {
public:
    // The result of the access test.
    enum class Access {
        ok,                   // the file can be opened for reading
        needsFullDiskAccess,  // the system refuses to let it be read
        missing,              // the file, or its folder, does not exist
    };

    // The tables every Messages database has, in the order they are checked.
    static constexpr std::string_view kRequiredTables[] = {"message", "handle", "chat", "chat_message_join",
                                                           "chat_handle_join"};
    // The name prefix of snapshot folders in the private temporary folder.
    static constexpr std::string_view kSnapshotPrefix = "saylark-snapshot-";

    // The Messages database of this user: ~/Library/Messages/chat.db under the
    // home folder. The file is not touched.
    static std::filesystem::path defaultURL();

    // Whether the file can be read. Never fails; leaves nothing open.
    static Access access(const std::filesystem::path& url);

    // Copies the database into a new snapshot and opens the copy. Throws
    // SaylarkError (needsFullDiskAccess, noMessagesDatabase, cannotOpen,
    // sqlite, notAMessagesDatabase) or std::system_error for the snapshot
    // folder and the file copy. `busyLimit` is how long the copy waits in all
    // while the live database is busy or locked before it copies the files.
    MessagesDatabase(std::filesystem::path url, SourceInfo::Kind kind,
                     std::chrono::milliseconds busyLimit = SQLiteDB::kSnapshotBusyLimit);
    ~MessagesDatabase();
    MessagesDatabase(const MessagesDatabase&) = delete;
    MessagesDatabase& operator=(const MessagesDatabase&) = delete;

    // Closes the connection and removes the snapshot folder; errors are
    // ignored. Afterwards the object must not be queried.
    void close() noexcept;

    const std::filesystem::path& originalURL() const noexcept { return originalURL_; }
    SourceInfo::Kind kind() const noexcept { return kind_; }
    const std::filesystem::path& snapshotDir() const noexcept { return snapshotDir_; }
    SQLiteDB& db() noexcept { return *db_; }
    // The columns of the snapshot's message table, and of its attachment
    // table (empty when it has none).
    const ColumnSet& messageColumns() const noexcept { return messageColumns_; }
    const ColumnSet& attachmentColumns() const noexcept { return attachmentColumns_; }

private:
    void open(std::chrono::milliseconds busyLimit);

    std::filesystem::path originalURL_;
    SourceInfo::Kind kind_;
    std::filesystem::path snapshotDir_;
    std::unique_ptr<SQLiteDB> db_;
    ColumnSet messageColumns_;
    ColumnSet attachmentColumns_;
    bool closed_ = false;
};

}  // namespace saylark
