// Reading the raw rows of chosen chats. The statements adapt to the schema at
// hand: an optional column is named only when the snapshot's table has it,
// and a constant of the same meaning stands in for it otherwise, so one
// reader serves databases of every age.

#include <algorithm>
#include <array>
#include <atomic>
#include <exception>
#include <initializer_list>
#include <memory>
#include <optional>
#include <mutex>
#include <semaphore>
#include <string_view>
#include <unordered_map>

#include <tbb/task_arena.h>
#include <tbb/task_group.h>

#include "SaylarkCore/base/SaylarkError.hpp"
#include "SaylarkCore/messages/DateOrderMerge.hpp"
#include "SaylarkCore/messages/MessagesDatabase.hpp"
#include "SaylarkCore/messages/RowIDSlices.hpp"
#include "SaylarkCore/platform/LargeBuffers.hpp"
#include "SaylarkCore/platform/SparePool.hpp"

namespace saylark {

namespace {

using Kind = RawRows::Kind;

struct Item {
    const char* column;
    const char* fallback;
    Kind kind = Kind::integer;  // how the message statement's column is read
};

// Statement columns 1 to 20 of the message statement, in RawMessage order.
constexpr Item kMessageItems[] = {
    {"guid", "''", Kind::text},
    {"text", "NULL", Kind::text},
    {"attributedBody", "NULL", Kind::bytes},
    {"date", "0"},
    {"date_edited", "0"},
    {"date_retracted", "0"},
    {"is_from_me", "0"},
    {"handle_id", "0"},
    {"service", "NULL", Kind::text},
    {"associated_message_guid", "NULL", Kind::text},
    {"associated_message_type", "0"},
    {"associated_message_emoji", "NULL", Kind::text},
    {"item_type", "0"},
    {"group_action_type", "0"},
    {"thread_originator_guid", "NULL", Kind::text},
    {"balloon_bundle_id", "NULL", Kind::text},
    {"expressive_send_style_id", "NULL", Kind::text},
    {"is_audio_message", "0"},
    {"subject", "NULL", Kind::text},
    {"message_summary_info", "NULL", Kind::bytes},
};

// The kinds of all the message statement's columns: the ROWID, then the items.
constexpr auto kMessageKinds = [] {
    std::array<Kind, 1 + std::size(kMessageItems)> kinds{};
    for (std::size_t i = 0; i < std::size(kMessageItems); ++i) kinds[i + 1] = kMessageItems[i].kind;
    return kinds;
}();

// The message statement's column of the date, which its date order sorts by.
constexpr int kDateColumn = 4;
static_assert(std::string_view(kMessageItems[kDateColumn - 1].column) == "date");

// Statement columns 2 to 8 of the attachment statement, in RawAttachment order.
constexpr Item kAttachmentItems[] = {
    {"filename", "NULL"}, {"mime_type", "NULL"}, {"uti", "NULL"},          {"transfer_name", "NULL"},
    {"total_bytes", "0"}, {"is_sticker", "0"},   {"hide_attachment", "0"},
};

// The select list: each item as "<alias>.<column>" or its fallback, with a
// line break and indent before the items numbered in `breaks` (from 1).
template <std::size_t N>
std::string selectList(const Item (&items)[N], const ColumnSet& columns, const char* alias,
                       std::initializer_list<std::size_t> breaks) {
    std::string out;
    for (std::size_t i = 0; i < N; ++i) {
        if (i > 0) {
            const bool lineBreak = std::find(breaks.begin(), breaks.end(), i + 1) != breaks.end();
            out += lineBreak ? ",\n       " : ", ";
        }
        if (columns.contains(items[i].column)) {
            out += alias;
            out += '.';
            out += items[i].column;
        } else {
            out += items[i].fallback;
        }
    }
    return out;
}

// Each message once, even when it sits in several of the chats, without a
// DISTINCT: that would make SQLite keep a temporary index over whole rows
// (bodies included), spilled to disk for a long conversation, where the IN
// list holds only the message ROWIDs. A ranged statement reads one slice:
// its first and last ROWID are bound as ?1 and ?2, both to the join rows and
// to the message rows, so that the slice looks up only its own rows.
std::string messageStatement(const ColumnSet& columns, const std::string& chatList, bool dateOrder, bool ranged) {
    std::string sql = "SELECT m.ROWID, " + selectList(kMessageItems, columns, "m", {5, 9, 12, 15, 18}) +
                      "\nFROM message m\nWHERE m.ROWID IN (SELECT message_id FROM chat_message_join WHERE chat_id IN (" +
                      chatList + ")" + (ranged ? " AND message_id BETWEEN ?1 AND ?2)" : ")");
    if (ranged) sql += " AND m.ROWID BETWEEN ?1 AND ?2";
    if (dateOrder) sql += std::string("\nORDER BY ") + (columns.contains("date") ? "m.date" : "m.ROWID") + ", m.ROWID";
    return sql;
}

std::string attachmentStatement(const ColumnSet& columns, const std::string& chatList, bool ranged) {
    return "SELECT DISTINCT maj.message_id, a.ROWID, " + selectList(kAttachmentItems, columns, "a", {4}) +
           "\nFROM message_attachment_join maj\nJOIN attachment a ON a.ROWID = maj.attachment_id\n"
           "JOIN chat_message_join cmj ON cmj.message_id = maj.message_id\nWHERE cmj.chat_id IN (" +
           chatList + ")" + (ranged ? " AND cmj.message_id BETWEEN ?1 AND ?2" : "") +
           "\nORDER BY maj.message_id, a.ROWID";
}

// Fills a message in place from a copied row of the message statement.
void readMessage(const RawRows::Row& r, RawMessage& m) {
    m.rowID = r.integer(0);
    m.guid = r.text(1);
    m.text = r.optionalText(2);
    m.body = r.optionalBytes(3);
    m.date = r.integer(4);
    m.dateEdited = r.integer(5);
    m.dateRetracted = r.integer(6);
    m.isFromMe = r.flag(7);
    m.handleID = r.integer(8);
    m.service = r.optionalText(9);
    m.associatedGUID = r.optionalText(10);
    m.associatedType = r.integer(11);
    m.associatedEmoji = r.optionalText(12);
    m.itemType = r.integer(13);
    m.groupActionType = r.integer(14);
    m.threadOriginatorGUID = r.optionalText(15);
    m.balloonBundleID = r.optionalText(16);
    m.expressiveStyle = r.optionalText(17);
    m.isAudio = r.flag(18);
    m.subject = r.optionalText(19);
    m.summaryInfo = r.optionalBytes(20);
}

RawAttachment readAttachment(const SQLiteRow& r) {
    return RawAttachment{
        .messageRowID = r.integer(0),
        .rowID = r.integer(1),
        .filename = r.optionalText(2),
        .mime = r.optionalText(3),
        .uti = r.optionalText(4),
        .transferName = r.optionalText(5),
        .totalBytes = r.integer(6),
        .isSticker = r.flag(7),
        .hidden = r.flag(8),
    };
}

// The number of join rows of the chats: at least the number of message rows
// the message statement returns (a message in two of the chats counts twice),
// so that the message list can be allocated once instead of growing, and
// moving every row read so far, a dozen times. It is only a hint: when the
// count cannot be had, 0 comes back and the list grows as it goes (a real
// failure of the chats shows up in the message statement itself).
std::size_t joinRows(SQLiteDB& db, const std::string& chatList) {
    std::int64_t rows = 0;
    try {
        db.query("SELECT COUNT(*) FROM chat_message_join WHERE chat_id IN (" + chatList + ")", {},
                 [&](const SQLiteRow& r) { rows = r.integer(0); });
    } catch (const SaylarkError&) {
        return 0;
    }
    return static_cast<std::size_t>(std::max<std::int64_t>(rows, 0));
}

// The message ROWIDs of the chats' join rows, a message in two of the chats
// twice, in no set order.
std::vector<std::int64_t> joinedMessageIDs(SQLiteDB& db, const std::string& chatList) {
    std::vector<std::int64_t> ids;
    db.query("SELECT message_id FROM chat_message_join WHERE chat_id IN (" + chatList + ")", {},
             [&](const SQLiteRow& r) { ids.push_back(r.integer(0)); });
    return ids;
}

// The buffers of taken batches, kept for the next batches of any slice, so
// that a stepping thread copies into memory that has been touched before.
class SpareRows {
public:
    explicit SpareRows(std::size_t batchRows) : batchRows_(batchRows) {}

    RawRows fresh() {
        if (std::optional<RawRows> rows = pool_.take()) return std::move(*rows);
        return RawRows(kMessageKinds, batchRows_);
    }
    void keep(RawRows&& rows) {
        rows.clear();
        rows.trim(kKeptBytes);
        pool_.keep(std::move(rows));
    }

private:
    static constexpr std::size_t kKeptBytes = std::size_t(4) << 20;  // a batch's bytes, past which they are not kept
    std::size_t batchRows_;
    SparePool<RawRows> pool_;
};

// Thrown in a slice that stops because another one failed.
struct Stopped {};

// The first failure of the slices of one read. Once there is one, the other
// slices stop: each at its next row, and the one inside a long step (the
// sort before the first row) by an interrupt of its connection.
class SliceFailure {
public:
    explicit SliceFailure(std::vector<SQLiteDB*> connections) : connections_(std::move(connections)) {}

    bool raised() const noexcept { return raised_.load(std::memory_order_relaxed); }

    // Runs a slice, keeping its failure if it is the first.
    void run(const std::function<void()>& slice) noexcept {
        try {
            slice();
        } catch (...) {
            {
                const std::scoped_lock hold(lock_);
                if (raised_) return;
                first_ = std::current_exception();
                raised_ = true;
            }
            for (SQLiteDB* connection : connections_) connection->interrupt();
        }
    }

    // Throws the first failure, if there was one.
    void rethrow() const {
        if (first_) std::rethrow_exception(first_);
    }

private:
    std::vector<SQLiteDB*> connections_;
    std::mutex lock_;
    std::exception_ptr first_;
    std::atomic<bool> raised_{false};
};

// Steps one slice's statement on the calling thread, handing its rows over
// `batchRows` at a time to tasks that call `take`, at most `ahead` batches
// waiting or being taken at once. Stops when `failure` is raised. With
// `looseDates`, sets it when a row's date is not an integer.
void stepSlice(SQLiteDB& db, const std::string& sql, const std::vector<SQLValue>& bounds, std::size_t slice,
               std::size_t batchRows, std::ptrdiff_t ahead, SpareRows& spare,
               const std::function<void(const MessagesDatabase::MessageBatch&)>& take, const SliceFailure* failure,
               std::atomic<bool>* looseDates) {
    std::counting_semaphore<MessagesDatabase::kBatchesAhead> waiting(ahead);
    tbb::task_group tasks;
    std::size_t first = 0;
    RawRows rows = spare.fresh();
    const auto handOver = [&] {
        // When batches pile up, this thread takes the one it filled itself:
        // it neither waits idle (nor spins) while the others are taken, and
        // the read goes on where there is no other thread to take them.
        if (!waiting.try_acquire()) {
            take(MessagesDatabase::MessageBatch(slice, first, rows));
            spare.keep(std::move(rows));
            first += batchRows;
            rows = spare.fresh();
            return;
        }
        auto batch = std::make_shared<RawRows>(std::move(rows));
        tasks.run([&, batch, first] {
            struct Done {
                std::counting_semaphore<MessagesDatabase::kBatchesAhead>& waiting;
                ~Done() { waiting.release(); }
            } done{waiting};
            take(MessagesDatabase::MessageBatch(slice, first, *batch));
            spare.keep(std::move(*batch));
        });
        first += batchRows;
        rows = spare.fresh();
    };
    try {
        db.query(sql, bounds, [&](const SQLiteRow& r) {
            if (failure != nullptr && failure->raised()) throw Stopped{};
            if (looseDates != nullptr && !r.isInteger(kDateColumn)) looseDates->store(true, std::memory_order_relaxed);
            rows.append(r);
            if (rows.size() == batchRows) handOver();
        });
        if (!rows.empty()) handOver();
    } catch (...) {
        // The batches handed over still refer to this frame's state.
        try {
            tasks.wait();
        } catch (...) {}
        throw;
    }
    tasks.wait();
}

// The chats as a list for the statements. The IDs are integers, so inlining
// them into the statement is safe, and any number of chats is read with one
// statement.
std::string chatListOf(const std::vector<std::int64_t>& chatIDs) {
    if (chatIDs.empty()) throw SaylarkError::nothingToExtract();
    std::string chatList;
    for (std::size_t i = 0; i < chatIDs.size(); ++i) {
        if (i > 0) chatList += ',';
        chatList += std::to_string(chatIDs[i]);
    }
    return chatList;
}

// The slices of one read: their ROWID ranges and a connection for each.
struct Slices {
    std::vector<RowIDRange> ranges{{}};
    // The chats' join rows in each range, at least the number of message
    // rows of its slice; empty when the join rows were not read.
    std::vector<std::size_t> joinRows;
    std::vector<SQLiteDB*> connections;
    std::vector<std::unique_ptr<SQLiteDB>> readers;  // the connections past the first
};

// Runs `slice(s, connection, bounds, failure)` for every slice, the first on
// the calling thread and the others as tasks, and returns once all are done;
// throws the first failure. One slice runs alone, with no bounds and no failure
// to watch, and throws as it fails.
void runSlices(
    const Slices& slices,
    const std::function<void(std::size_t, SQLiteDB&, const std::vector<SQLValue>&, const SliceFailure*)>& slice) {
    if (slices.ranges.size() == 1) return slice(0, *slices.connections[0], {}, nullptr);
    SliceFailure failure(slices.connections);
    const auto run = [&](std::size_t s) {
        failure.run([&] {
            // A thread that waits for tasks of its slice takes only those,
            // never another slice's run.
            tbb::this_task_arena::isolate([&] {
                const RowIDRange& range = slices.ranges[s];
                slice(s, *slices.connections[s], {SQLValue::integer(range.first), SQLValue::integer(range.last)},
                      &failure);
            });
        });
    };
    tbb::task_group others;
    for (std::size_t s = 1; s < slices.ranges.size(); ++s) others.run([&, s] { run(s); });
    run(0);
    others.wait();
    failure.rethrow();
}

// The slices a read of the chats is made in, as `how` asks and the database
// allows: as many as there are connections to be had from `readers`, one
// on `first` when not sliced or when the join table's ids cannot be read in
// ranges (`rangedJoinIDs` false).
Slices slicesOf(SQLiteDB& first, const std::string& chatList, const MessagesDatabase::MessageRead& how,
                bool rangedJoinIDs, const std::function<std::vector<std::unique_ptr<SQLiteDB>>(std::size_t)>& readers) {
    Slices slices;
    slices.connections = {&first};
    if (how.slices <= 1 || !rangedJoinIDs) return slices;
    std::vector<std::int64_t> ids = joinedMessageIDs(first, chatList);
    slices.ranges = RowIDSlices::split(ids, how.slices, how.minSliceRows);
    const std::size_t count = slices.ranges.size();
    if (count == 1) return slices;
    slices.readers = readers(count - 1);
    if (slices.readers.size() + 1 < count)
        slices.ranges = RowIDSlices::split(ids, slices.readers.size() + 1, how.minSliceRows);
    slices.readers.resize(slices.ranges.size() - 1);
    for (const auto& reader : slices.readers) slices.connections.push_back(reader.get());
    slices.joinRows.assign(slices.ranges.size(), 0);
    for (const std::int64_t id : ids) {
        const auto after = std::upper_bound(slices.ranges.begin(), slices.ranges.end(), id,
                                            [](std::int64_t v, const RowIDRange& range) { return v < range.first; });
        ++slices.joinRows[static_cast<std::size_t>(after - slices.ranges.begin()) - 1];
    }
    return slices;
}

// Steps the message statement `sql` of every slice, handing the rows to
// `take` as readThreadMessages does; with `looseDates`, notes there whether
// a row's date was not an integer.
void stepSlices(const Slices& slices, const std::string& sql, std::size_t batchRows,
                const std::function<void(const MessagesDatabase::MessageBatch&)>& take, std::atomic<bool>* looseDates) {
    SpareRows spare(batchRows);
    // The bound on waiting batches is shared out among the slices.
    const auto ahead =
        static_cast<std::ptrdiff_t>(std::max<std::size_t>(MessagesDatabase::kBatchesAhead / slices.ranges.size(), 2));
    runSlices(slices, [&](std::size_t s, SQLiteDB& db, const std::vector<SQLValue>& bounds, const SliceFailure* failure) {
        stepSlice(db, sql, bounds, s, batchRows, ahead, spare, take, failure, looseDates);
    });
}

// The attachment rows of the chats by message, read in the slices.
std::unordered_map<std::int64_t, std::vector<RawAttachment>> attachmentsOf(const Slices& slices,
                                                                           const ColumnSet& columns,
                                                                           const std::string& chatList) {
    // Each slice's rows in message order; the slices one after the other
    // are all rows in that order, each message's attachments in one slice.
    std::vector<std::vector<RawAttachment>> parts(slices.ranges.size());
    const std::string sql = attachmentStatement(columns, chatList, slices.ranges.size() > 1);
    runSlices(slices, [&](std::size_t s, SQLiteDB& db, const std::vector<SQLValue>& bounds, const SliceFailure* failure) {
        db.query(sql, bounds, [&](const SQLiteRow& r) {
            if (failure != nullptr && failure->raised()) throw Stopped{};
            parts[s].push_back(readAttachment(r));
        });
    });
    std::unordered_map<std::int64_t, std::vector<RawAttachment>> attachments;
    for (auto& part : parts)
        for (RawAttachment& attachment : part) {
            const std::int64_t message = attachment.messageRowID;
            attachments[message].push_back(std::move(attachment));
        }
    return attachments;
}

// The message rows of one slice of readThread, put in their places as their
// batches come: in a list as long as the slice's join rows, which is at least
// its number of rows. The list is made ahead by another thread while the
// statement's first step sorts the rows, or by the first batch's thread if
// that comes first. Batches past its end (only when the count was too small)
// are kept aside and appended in order at the end.
class PlacedRows {
public:
    explicit PlacedRows(std::size_t expected) : expected_(expected) {}

    void make() {
        std::call_once(made_, [&] {
            LargeBuffers::reserve(rows_, expected_);
            rows_.resize(expected_);
        });
    }

    void take(const MessagesDatabase::MessageBatch& batch) {
        make();
        if (batch.first() + batch.size() <= rows_.size()) {
            for (std::size_t i = 0; i < batch.size(); ++i) batch.read(i, rows_[batch.first() + i]);
            placed_ += batch.size();
            return;
        }
        std::vector<RawMessage> rows(batch.size());
        for (std::size_t i = 0; i < batch.size(); ++i) batch.read(i, rows[i]);
        const std::scoped_lock hold(beyondLock_);
        beyond_.emplace_back(batch.first(), std::move(rows));
    }

    // The rows in the slice's order, once every batch is taken.
    std::vector<RawMessage> finish() {
        // The batches that fit are the first ones, so the placed rows are a prefix.
        rows_.resize(placed_);
        std::sort(beyond_.begin(), beyond_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::size_t rows = rows_.size();
        for (const auto& batch : beyond_) rows += batch.second.size();
        LargeBuffers::reserve(rows_, rows);
        for (auto& batch : beyond_)
            rows_.insert(rows_.end(), std::make_move_iterator(batch.second.begin()),
                         std::make_move_iterator(batch.second.end()));
        beyond_.clear();
        return std::move(rows_);
    }

private:
    std::size_t expected_;
    std::once_flag made_;
    std::vector<RawMessage> rows_;
    std::atomic<std::size_t> placed_{0};
    std::mutex beyondLock_;
    std::vector<std::pair<std::size_t, std::vector<RawMessage>>> beyond_;
};

// How readThread reads unless told otherwise: in slices at once where the
// conversation is long enough, as the extraction does.
constexpr MessagesDatabase::MessageRead kThreadRead{.batchRows = 1024, .slices = 4, .minSliceRows = 4096};

}  // namespace

RawThread MessagesDatabase::readThread(const std::vector<std::int64_t>& chatIDs) {
    return readThread(chatIDs, kThreadRead);
}

RawThread MessagesDatabase::readThread(const std::vector<std::int64_t>& chatIDs, const MessageRead& how) {
    const std::string chatList = chatListOf(chatIDs);
    Slices slices = slicesOf(*db_, chatList, how, integerJoinIDs_, [this](std::size_t count) { return readers(count); });
    if (slices.joinRows.empty()) slices.joinRows = {joinRows(*db_, chatList)};
    const std::size_t count = slices.ranges.size();
    // Each slice's rows in date order; sliced, they are merged by date and
    // ROWID, which gives the order of the one statement as long as every
    // date is an integer. Only SQLite knows its order of other values, so
    // a read that meets one is made again on one connection.
    const std::string sql = messageStatement(messageColumns_, chatList, /*dateOrder=*/true, count > 1);
    std::vector<std::unique_ptr<PlacedRows>> parts;
    for (const std::size_t rows : slices.joinRows) parts.push_back(std::make_unique<PlacedRows>(rows));
    std::vector<RawMessage> merged;
    tbb::task_group making;
    for (auto& part : parts) making.run([&part] { part->make(); });
    if (count > 1)
        making.run([&] {
            std::size_t rows = 0;
            for (const std::size_t n : slices.joinRows) rows += n;
            LargeBuffers::reserve(merged, rows);
            merged.resize(rows);
        });
    std::atomic<bool> looseDates{false};
    try {
        stepSlices(
            slices, sql, std::max<std::size_t>(how.batchRows, 1),
            [&](const MessageBatch& batch) { parts[batch.slice()]->take(batch); }, count > 1 ? &looseDates : nullptr);
    } catch (...) {
        making.wait();
        throw;
    }
    making.wait();
    if (looseDates) {
        keepReaders(std::move(slices.readers));
        return readThread(chatIDs, MessageRead{.batchRows = how.batchRows, .slices = 1});
    }

    RawThread thread;
    std::vector<std::vector<RawMessage>> runs;
    for (auto& part : parts) runs.push_back(part->finish());
    if (count == 1) {
        thread.messages = std::move(runs[0]);
    } else {
        DateOrderMerge::mergeInto(runs, merged);
        thread.messages = std::move(merged);
    }
    if (!attachmentColumns_.empty()) thread.attachments = attachmentsOf(slices, attachmentColumns_, chatList);
    keepReaders(std::move(slices.readers));
    thread.handles = readHandles();
    thread.chatCount = static_cast<std::int64_t>(chatIDs.size());
    return thread;
}

RawThread MessagesDatabase::readThreadAttachments(const std::vector<std::int64_t>& chatIDs, const MessageRead& how) {
    const std::string chatList = chatListOf(chatIDs);
    RawThread thread;
    if (!attachmentColumns_.empty()) {
        Slices slices =
            slicesOf(*db_, chatList, how, integerJoinIDs_, [this](std::size_t count) { return readers(count); });
        thread.attachments = attachmentsOf(slices, attachmentColumns_, chatList);
        keepReaders(std::move(slices.readers));
    }
    thread.handles = readHandles();
    thread.chatCount = static_cast<std::int64_t>(chatIDs.size());
    return thread;
}

void MessagesDatabase::MessageBatch::read(std::size_t i, RawMessage& row) const { readMessage(rows_[i], row); }

void MessagesDatabase::readThreadMessages(const std::vector<std::int64_t>& chatIDs, const MessageRead& how,
                                          const std::function<void(const MessageBatch&)>& take) {
    const std::string chatList = chatListOf(chatIDs);
    Slices slices = slicesOf(*db_, chatList, how, integerJoinIDs_, [this](std::size_t count) { return readers(count); });
    const std::string sql = messageStatement(messageColumns_, chatList, how.dateOrder, slices.ranges.size() > 1);
    stepSlices(slices, sql, std::max<std::size_t>(how.batchRows, 1), take, nullptr);
    keepReaders(std::move(slices.readers));
}

void MessagesDatabase::readThreadInSteps(const std::vector<std::int64_t>& chatIDs, const MessageRead& how,
                                         RawThread& rest, const std::function<void(const MessageBatch&)>& take) {
    const std::string chatList = chatListOf(chatIDs);
    Slices slices = slicesOf(*db_, chatList, how, integerJoinIDs_, [this](std::size_t count) { return readers(count); });
    if (!attachmentColumns_.empty()) rest.attachments = attachmentsOf(slices, attachmentColumns_, chatList);
    rest.handles = readHandles();
    rest.chatCount = static_cast<std::int64_t>(chatIDs.size());
    const std::string sql = messageStatement(messageColumns_, chatList, how.dateOrder, slices.ranges.size() > 1);
    stepSlices(slices, sql, std::max<std::size_t>(how.batchRows, 1), take, nullptr);
    keepReaders(std::move(slices.readers));
}

}  // namespace saylark
