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
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "SaylarkCore/archive/Records.hpp"
#include "SaylarkCore/messages/HandleInfo.hpp"
#include "SaylarkCore/messages/PersonSummary.hpp"
#include "SaylarkCore/messages/RawRows.hpp"
#include "SaylarkCore/messages/RawThread.hpp"
#include "SaylarkCore/messages/ResolvedContact.hpp"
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

    // The people and group chats of the snapshot, most messages first, then
    // by name. With a resolver, people it knows are named (and merged) by
    // their contact. Throws SaylarkError::sqlite.
    std::vector<PersonSummary> listPeople(const ContactResolver& resolve = {});

    // Every message row of the chats (once each, in date order), the
    // attachment rows of those messages and the whole handle table. Throws
    // SaylarkError::nothingToExtract for no chats, SaylarkError::sqlite.
    // A long conversation is read in slices at once (see MessageRead), each
    // slice in date order, and the slices merged: the rows and their order
    // are those of the one-connection read all the same.
    RawThread readThread(const std::vector<std::int64_t>& chatIDs);
    // The same read as `how` says (its date order aside: the rows always come
    // in date order).
    struct MessageRead;
    RawThread readThread(const std::vector<std::int64_t>& chatIDs, const MessageRead& how);

    // A batch of the message rows, as the statement gave them: read(i, row)
    // fills `row` from the batch's row i, which is row first() + i of its
    // slice of the read (of the whole read when it is not sliced). Any number
    // of threads may read one batch at once.
    class MessageBatch {
    public:
        MessageBatch(std::size_t slice, std::size_t first, const RawRows& rows) noexcept
            : slice_(slice), first_(first), rows_(rows) {}
        std::size_t slice() const noexcept { return slice_; }
        std::size_t first() const noexcept { return first_; }
        std::size_t size() const noexcept { return rows_.size(); }
        void read(std::size_t i, RawMessage& row) const;

    private:
        std::size_t slice_;
        std::size_t first_;
        const RawRows& rows_;
    };

    // How readThreadMessages reads the message rows.
    struct MessageRead {
        std::size_t batchRows = 1024;
        // With more than one, the rows are read in up to this many slices at
        // once, each on its own read-only connection to the snapshot: slice 0
        // holds the smallest ROWIDs, slice 1 the next, and so on. The read is
        // not sliced (one slice, on this object's connection) when a
        // conversation has too few rows for two slices of `minSliceRows`,
        // when another connection cannot be had, or when the join table's
        // message id column is not of integer affinity (its ids may be text).
        std::size_t slices = 1;
        std::size_t minSliceRows = 4096;
        // Whether each slice's rows come in date order (equal dates by
        // ROWID), as readThread gives them; otherwise in no set order, which
        // spares SQLite the sort of every row.
        bool dateOrder = true;
    };

    // The same read in two steps, for a caller that works on message rows
    // while later ones are still read. The first gives everything but the
    // message rows. The second steps the message statement on the calling
    // thread (and, sliced, on other threads, one per slice), which only
    // copies each row's values, and hands the rows to `take` `batchRows` at
    // a time (each slice's last batch shorter, none when it has no rows).
    // `take` runs on other threads, for several batches at once and in no
    // set order; while kBatchesAhead batches in all wait for it or are being
    // taken, the stepping threads take batches too instead of stepping on.
    // It returns once every batch is taken and every other thread is done.
    // Both throw what readThread throws, the second also whatever `take`
    // throws; when a slice fails, the others stop early, and the first
    // failure is the one thrown.
    static constexpr std::size_t kBatchesAhead = 32;
    // With `how` sliced, the attachment rows are read in slices too.
    RawThread readThreadAttachments(const std::vector<std::int64_t>& chatIDs, const MessageRead& how);
    RawThread readThreadAttachments(const std::vector<std::int64_t>& chatIDs) {
        return readThreadAttachments(chatIDs, MessageRead{});
    }
    void readThreadMessages(const std::vector<std::int64_t>& chatIDs, const MessageRead& how,
                            const std::function<void(const MessageBatch&)>& take);
    void readThreadMessages(const std::vector<std::int64_t>& chatIDs, std::size_t batchRows,
                            const std::function<void(const MessageBatch&)>& take) {
        readThreadMessages(chatIDs, MessageRead{.batchRows = batchRows}, take);
    }
    // Both steps as one read, the chats' message ids read and the slices and
    // their connections made once for both: `rest` gets what
    // readThreadAttachments gives, then the message rows go to `take` as
    // readThreadMessages hands them over. Throws what the two steps throw.
    void readThreadInSteps(const std::vector<std::int64_t>& chatIDs, const MessageRead& how, RawThread& rest,
                           const std::function<void(const MessageBatch&)>& take);

    // The whole handle table: ROWID -> address and service.
    std::unordered_map<std::int64_t, HandleInfo> readHandles();

    // The name of an unnamed group made from its members' short names (a
    // contact's first name, else the address's whole shown form):
    // "Group", "A", "A & B", "A, B & C", "A, B & 2 more".
    static std::string groupName(const std::vector<std::string>& names);

    // The handle key under which a database handle and an address-book entry
    // match however they are written: "e:" + the e-mail address lower-cased,
    // "p:" + the last ten (or fewer) digits of a phone number, "x:" + any other
    // text lower-cased.
    static std::string handleKey(std::string_view address);

    // The entries matching a query, best first (by name and by address); the
    // whole list, unchanged, for a blank query.
    static std::vector<PersonSummary> search(const std::vector<PersonSummary>& people, std::string_view query);
    // The same as positions in `people`, without copying an entry.
    static std::vector<std::size_t> searchPositions(const std::vector<PersonSummary>& people, std::string_view query);

    // The one entry a submitted query means, if there is one: the top match
    // when it has the query's address or exactly its name, or the only match.
    static std::optional<PersonSummary> bestMatch(const std::vector<PersonSummary>& people, std::string_view query);

private:
    void open(std::chrono::milliseconds busyLimit);
    // Another connection to the snapshot file `file`, read-only and set up
    // as the first; null when none can be had (then the reads stay on the
    // first). Safe to call from several threads at once.
    static std::unique_ptr<SQLiteDB> openReader(const std::string& file) noexcept;
    // Up to `count` more connections: those kept from an earlier sliced read
    // first, then new ones from openReader, opened at once on threads of
    // their own (each pays for its first read of the schema). A kept
    // connection has the snapshot's pages mapped already, where a new one
    // takes a trap for every few pages it reads. Fewer when no more can be had.
    std::vector<std::unique_ptr<SQLiteDB>> readers(std::size_t count);
    // Keeps the connections of a sliced read that went well, for the next.
    void keepReaders(std::vector<std::unique_ptr<SQLiteDB>>&& readers);

    std::filesystem::path originalURL_;
    SourceInfo::Kind kind_;
    std::filesystem::path snapshotDir_;
    std::unique_ptr<SQLiteDB> db_;
    std::vector<std::unique_ptr<SQLiteDB>> readers_;  // kept by keepReaders
    ColumnSet messageColumns_;
    ColumnSet attachmentColumns_;
    // Whether the join table's message ids are stored as integers (its column
    // has integer affinity), so that a slice's range can filter them; a
    // column of another type may hold them as text, which no range takes in.
    bool integerJoinIDs_ = false;
    bool closed_ = false;
};

}  // namespace saylark
