// Reading a conversation's message rows in slices at once, each on its own
// connection: the same rows as the one-connection read, the fallbacks to it,
// and failures.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include <gtest/gtest.h>
#include <tbb/global_control.h>

#include "MessagesTestDB.hpp"
#include "SaylarkCore/base/SaylarkError.hpp"
#include "SaylarkCore/messages/MessagesDatabase.hpp"
#include "support/TestSupport.hpp"

namespace saylark {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// A two-chat conversation of `count` messages whose ROWIDs do not follow
// their dates, with messages in both chats, reactions, attachments, join rows
// of missing messages, a message of another chat, and (from `bigBody`) one message with a
// body that spills over many pages.
void makeConversation(const fs::path& file, std::int64_t count, std::optional<std::int64_t> bigBody = {}) {
    std::vector<std::string> rows = {test::handleRow(1, "a@x.org", "iMessage"), test::chatRow(1, "a@x.org", "iMessage"),
                                     test::chatRow(2, "a@x.org", "SMS"), test::chatRow(3, "b@x.org", "SMS")};
    for (std::int64_t i = 1; i <= count; ++i) {
        // Multiplying by 7919, which shares no factor with 3000 or 600, gives each message a date
        // of its own. With 3000 messages, message 1 gets 1919 * 1e9 / 3 and message 2 gets 838 *
        // 1e9 / 3, so message 2 is the earlier one. A count divisible by 7919 would give every
        // message the date 0.
        const std::int64_t date = (i * 7919 % count) * 1'000'000'000 / 3;  // ROWID order is not date order
        rows.push_back(test::messageRow(i, 1 + i % 2, 1, date, "message " + std::to_string(i), i % 3 == 0));
        // The join row goes to the chat the message is not yet in. Message 17 is odd, so it was
        // put in chat 2 and is joined to chat 1 here. A read of both chats meets its id twice and
        // must still give it once.
        if (i % 17 == 0)
            rows.push_back("INSERT INTO chat_message_join(chat_id, message_id) VALUES (" + std::to_string(2 - i % 2) +
                           ", " + std::to_string(i) + ")");
        // Message 10 becomes a reaction to message 9, message 20 to message 19, and so on.
        if (i % 10 == 0)
            rows.push_back("UPDATE message SET associated_message_type = 2000, associated_message_guid = 'p:0/msg-guid-" +
                           std::to_string(i - 1) + "' WHERE ROWID = " + std::to_string(i));
        if (i % 7 == 0) {  // two attachments, their ROWIDs not in message order
            // The two ids cannot collide: i is at most count, while 3 * count - i is at least
            // twice that. For message 7 of 3000 they are 8993 and 7, with the larger inserted
            // first, so neither insertion order nor message order gives the attachments in ROWID
            // order.
            for (const std::int64_t a : {3 * count - i, i}) {
                const std::string id = std::to_string(a);
                rows.push_back("INSERT INTO attachment(ROWID, guid, original_guid, filename) VALUES (" + id +
                               ", 'att-" + id + "', 'att-" + id + "', 'f" + id + ".jpg')");
                rows.push_back("INSERT INTO message_attachment_join(message_id, attachment_id) VALUES (" +
                               std::to_string(i) + ", " + id + ")");
            }
        }
    }
    // For 3000 messages these ids are 3100, 6100, 9100, 12100 and 15100. No message has them, so
    // they add to the join rows without adding to the messages read.
    for (std::int64_t i = 1; i <= 5; ++i)  // messages deleted, their join rows left
        rows.push_back("INSERT INTO chat_message_join(chat_id, message_id) VALUES (1, " +
                       std::to_string(count * i + 100) + ")");
    // This ROWID lies above the ids of the conversation and differs from the dangling join ids. It
    // has to stay out of reads of chats 1 and 2, and it gives chat 3 exactly one message.
    rows.push_back(test::messageRow(count * 10, 3, 1, 5, "another chat"));
    if (bigBody)
        rows.push_back("UPDATE message SET attributedBody = CAST(zeroblob(40000) AS BLOB) WHERE ROWID = " +
                       std::to_string(*bigBody));
    test::makeDatabase(file, "modern", rows);
}

// The rows of a read by slice, each slice's batches in order.
struct SlicedRows {
    // Indexed by slice number. A slice that handed over nothing stays an empty vector when a later
    // one did hand something over.
    std::vector<std::vector<RawMessage>> slices;

    // Sorting removes the differences that come from how the read was cut up, so the result can be
    // compared with a read made in another way. Duplicates are kept on purpose: a message given by
    // two slices makes the comparison fail.
    std::vector<RawMessage> byRowID() const {
        std::vector<RawMessage> all;
        for (const auto& slice : slices) all.insert(all.end(), slice.begin(), slice.end());
        std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.rowID < b.rowID; });
        return all;
    }
};

// Collects the batches of one sliced read and checks how they were handed over. The callback may
// run on several threads in any order, so the batches go into a map keyed by slice and first
// position. Walking that map afterwards gives each slice's rows in their own order.
SlicedRows readSliced(MessagesDatabase& db, const std::vector<std::int64_t>& chats,
                      const MessagesDatabase::MessageRead& how) {
    std::mutex lock;
    std::map<std::pair<std::size_t, std::size_t>, std::vector<RawMessage>> batches;
    db.readThreadMessages(chats, how, [&](const MessagesDatabase::MessageBatch& batch) {
        std::vector<RawMessage> rows(batch.size());
        // The rows are copied out of the batch within the callback and before the lock is taken,
        // so that threads can do this work at the same time and hold the lock just for the
        // insertion.
        for (std::size_t i = 0; i < batch.size(); ++i) batch.read(i, rows[i]);
        const std::scoped_lock hold(lock);
        // A second batch with the same slice and position would not be inserted, and the test
        // fails on it instead of losing it silently.
        EXPECT_TRUE(batches.emplace(std::pair(batch.slice(), batch.first()), std::move(rows)).second);
    });
    SlicedRows out;
    for (auto& [at, rows] : batches) {
        const auto [slice, first] = at;
        // A slice count of 0 is treated as 1 here, so slice 0 is always permitted.
        EXPECT_LT(slice, std::max<std::size_t>(how.slices, 1));
        if (out.slices.size() <= slice) out.slices.resize(slice + 1);
        // Positions count from 0 within each slice. With 64 rows a batch they run 0, 64, 128, so a
        // missing batch shows as a position that is too high and an overlapping one as a position
        // that is too low.
        EXPECT_EQ(first, out.slices[slice].size()) << "a slice's batches follow each other";
        out.slices[slice].insert(out.slices[slice].end(), rows.begin(), rows.end());
    }
    return out;
}

// Takes its argument by value, so the caller's rows keep the order they were read in.
std::vector<RawMessage> sortedByRowID(std::vector<RawMessage> rows) {
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.rowID < b.rowID; });
    return rows;
}

TEST(SlicedThreadRead, GivesTheRowsOfTheOneConnectionRead) {
    TempDir dir;
    makeConversation(dir / "chat.db", 3000);
    MessagesDatabase db(dir / "chat.db", SourceInfo::Kind::databaseFile);
    const std::vector<std::int64_t> chats{1, 2};
    const std::vector<RawMessage> whole = db.readThread(chats).messages;
    ASSERT_EQ(whole.size(), 3000u);
    const std::vector<RawMessage> expected = sortedByRowID(whole);

    const RawThread rest = db.readThreadAttachments(chats);
    // The attachments are grouped by message, so this counts messages, not attachments: 428
    // multiples of 7 up to 3000, with two attachments each.
    ASSERT_EQ(rest.attachments.size(), 3000u / 7);

    for (const std::size_t threads : {std::size_t(1), std::size_t(4)}) {
        // The limit holds as long as this object lives, which is one pass of the loop. With a
        // parallelism of 1 the sliced read has to finish without help from other TBB threads.
        const tbb::global_control limit(tbb::global_control::max_allowed_parallelism, threads);
        EXPECT_EQ(db.readThreadAttachments(chats, {.slices = 4, .minSliceRows = 500}), rest) << threads << " threads";
        for (const bool dateOrder : {true, false}) {
            for (const std::size_t slices : {std::size_t(2), std::size_t(4)}) {
                SCOPED_TRACE(testing::Message()
                             << threads << " threads, " << slices << " slices, date order " << dateOrder);
                const SlicedRows read = readSliced(
                    db, chats, {.batchRows = 64, .slices = slices, .minSliceRows = 500, .dateOrder = dateOrder});
                // Without this check a read that had quietly fallen back to one connection would
                // pass the comparison of rows below.
                ASSERT_EQ(read.slices.size(), slices);
                EXPECT_EQ(read.byRowID(), expected);
                for (std::size_t s = 0; s < read.slices.size(); ++s) {
                    const auto& rows = read.slices[s];
                    // Four slices of 3000 messages average 750 rows, so more than 500 in each one
                    // shows that the work is shared out and that no slice is a small remainder.
                    EXPECT_GT(rows.size(), 500u);
                    if (s > 0) {
                        // The highest ROWID of one slice is below the lowest of the next. Because
                        // the ranges do not overlap, a message joined to both chats falls into a
                        // single slice and is not read twice.
                        EXPECT_LT(sortedByRowID(read.slices[s - 1]).back().rowID, sortedByRowID(rows).front().rowID)
                            << "slices by ROWID ranges, in order";
                    }
                    if (dateOrder) {
                        // Date order is promised within a slice, not across slices, since the
                        // ranges are cut by ROWID. The order is left unchecked when dateOrder is
                        // false.
                        EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(),
                                                   [](const auto& a, const auto& b) {
                                                       return std::pair(a.date, a.rowID) < std::pair(b.date, b.rowID);
                                                   }))
                            << "slice " << s << " in date order";
                    }
                }
            }
        }
    }
}

TEST(SlicedThreadRead, FallsBackToOneConnection) {
    TempDir dir;
    makeConversation(dir / "chat.db", 600);
    MessagesDatabase db(dir / "chat.db", SourceInfo::Kind::databaseFile);
    const std::vector<std::int64_t> chats{1, 2};
    const std::vector<RawMessage> whole = db.readThread(chats).messages;
    // Four slices of 100 rows need 400 join rows, which the 640 of this conversation cover.
    const MessagesDatabase::MessageRead sliced{.batchRows = 64, .slices = 4, .minSliceRows = 100};

    // Too few join rows (640) for two slices: one slice, in date order like readThread.
    auto read = readSliced(db, chats, {.batchRows = 64, .slices = 4, .minSliceRows = 400});
    ASSERT_EQ(read.slices.size(), 1u);
    // Compared without sorting, so the fallback has to keep the order of the rows as well as the
    // rows themselves.
    EXPECT_EQ(read.slices[0], whole);
    // This read does more than check the count: it leaves db holding the extra connections that
    // the last part of the test relies on once the snapshot file is gone. Dropping it would change
    // what that part tests.
    ASSERT_EQ(readSliced(db, chats, sliced).slices.size(), 4u) << "enough rows";

    // The snapshot can no longer be opened again; the open connection reads on.
    MessagesDatabase fresh(dir / "chat.db", SourceInfo::Kind::databaseFile);
    // Removing the file takes away its name, not the open file behind it. The connection already
    // open can read on, while a new one has no path to open. No sliced read has run on this object
    // yet, so it has no spare connections.
    fs::remove(fresh.snapshotDir() / "snapshot.db");
    read = readSliced(fresh, chats, sliced);
    // Failing to open more connections is not an error of the read. It is made in one slice, with
    // the complete result.
    ASSERT_EQ(read.slices.size(), 1u);
    EXPECT_EQ(read.slices[0], whole);
    EXPECT_EQ(fresh.readThread(chats, sliced).messages, whole);

    // The connections kept from the earlier sliced reads serve on.
    fs::remove(db.snapshotDir() / "snapshot.db");
    read = readSliced(db, chats, sliced);
    ASSERT_EQ(read.slices.size(), 4u);
    EXPECT_EQ(read.byRowID(), sortedByRowID(whole));
    // readThread has to put the four slices back together, so here the order of the whole is
    // compared too.
    EXPECT_EQ(db.readThread(chats, sliced).messages, whole);
}

// A database of one long chat (1), a second chat (2) and an empty one (3):
// `count` messages, each in the chat `chatOf` gives (0: both of 1 and 2) and
// dated by `dateOf` (an SQL value), a few with attachments.
struct ThreadCase {
    // Shown in the trace of a failing check, to tell which case it came from.
    const char* name;
    std::vector<std::int64_t> chats;
    bool sliced;  // whether the read is made in slices
    std::int64_t count;
    // Maps a ROWID from 1 to count to a chat id.
    std::function<std::int64_t(std::int64_t)> chatOf;
    // Returns SQL text instead of a number, so that a case can store NULL, a real number or a
    // quoted string as a date.
    std::function<std::string(std::int64_t)> dateOf;
};

void makeCase(const fs::path& file, const ThreadCase& c) {
    std::vector<std::string> rows = {test::handleRow(1, "a@x.org", "iMessage"), test::chatRow(1, "a@x.org", "iMessage"),
                                     test::chatRow(2, "a@x.org", "SMS"), test::chatRow(3, "c@x.org", "SMS")};
    for (std::int64_t i = 1; i <= c.count; ++i) {
        const std::int64_t chat = c.chatOf(i);
        const std::string id = std::to_string(i);
        // The date 0 is a placeholder that the UPDATE below replaces, because messageRow takes a
        // number and not an SQL expression. A message of both chats is first created in chat 1 and
        // then joined to chat 2.
        rows.push_back(test::messageRow(i, chat == 0 ? 1 : chat, 1, 0, "message " + id, i % 3 == 0));
        if (chat == 0) rows.push_back("INSERT INTO chat_message_join(chat_id, message_id) VALUES (2, " + id + ")");
        rows.push_back("UPDATE message SET date = " + c.dateOf(i) + " WHERE ROWID = " + id);
        if (i % 11 == 0) {
            rows.push_back("INSERT INTO attachment(ROWID, guid, original_guid, filename) VALUES (" + id + ", 'att-" +
                           id + "', 'att-" + id + "', 'f" + id + ".jpg')");
            rows.push_back("INSERT INTO message_attachment_join(message_id, attachment_id) VALUES (" + id + ", " + id +
                           ")");
        }
    }
    test::makeDatabase(file, "modern", rows);
}

TEST(SlicedThreadRead, ReadThreadGivesTheOneConnectionRead) {
    const auto inOne = [](std::int64_t) { return std::int64_t(1); };
    // The remainder is taken before the multiplication: message 1 is dated 1919 * 1e9. As 7919 and
    // 2000 share no factor, the 2000 dates are all different and no tie hides a wrong order.
    const auto scattered = [](std::int64_t i) { return std::to_string(i * 7919 % 2000 * 1'000'000'000); };
    // Each case puts strain on joining the slices back into one order. With equal dates, 400
    // messages share each of five dates and lie all over the ROWID range, so ties between slices
    // have to be broken by ROWID.
    const std::vector<ThreadCase> cases = {
        {"equal dates across slices",
         {1},
         true,
         2000,
         inOne,
         [](std::int64_t i) { return std::to_string(i % 5 * 1'000'000'000); }},
        {"messages in both chats",
         {1, 2},
         true,
         2000,
         [](std::int64_t i) { return i % 3 == 0 ? std::int64_t(0) : 1 + i % 2; },
         scattered},
        {"second and nanosecond dates mixed",
         {1},
         true,
         2000,
         inOne,
         [](std::int64_t i) {
             // Message 1 gets 600001919 and message 2 gets 600001838 * 1e9. As stored numbers, the
             // values in seconds are all smaller than those in nanoseconds, so the two kinds do
             // not mix when the plain values are compared.
             const std::int64_t seconds = 600'000'000 + i * 7919 % 2000;
             return std::to_string(i % 2 ? seconds : seconds * 1'000'000'000);
         }},
        // SQLite orders NULL before 0 and a text after every number, which
        // the dates read as integers do not tell.
        {"dates that are not integers",
         {1},
         true,
         2000,
         inOne,
         [](std::int64_t i) -> std::string {
             // Read as integers, NULL and 'soon' both become 0 and 2.5 becomes 2, which makes them
             // equal to real dates of other messages. SQLite still sorts them apart, so a merge
             // that compares just the integers would place them wrongly.
             if (i % 97 == 0) return "NULL";
             if (i % 89 == 0) return "2.5";
             if (i % 101 == 0) return "'soon'";
             return i % 50 == 0 ? "0" : std::to_string(i * 7919 % 2000);
         }},
        {"an empty chat beside a long one", {3, 1}, true, 2000, inOne, scattered},
        {"only an empty chat", {3}, false, 2000, inOne, scattered},
        {"a chat too small to slice",
         {2},
         false,
         2000,
         [](std::int64_t i) { return i % 10 == 0 ? std::int64_t(2) : std::int64_t(1); },
         scattered},
    };
    // The long chat's 2000 rows are enough for four slices of 400. The small chat holds every
    // tenth message, 200 in all, which is less than two slices need.
    const MessagesDatabase::MessageRead sliced{.batchRows = 16, .slices = 4, .minSliceRows = 400};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        makeCase(dir / "chat.db", c);
        MessagesDatabase db(dir / "chat.db", SourceInfo::Kind::databaseFile);
        // One slice gives the reference that the other ways of reading are measured against.
        const RawThread one = db.readThread(c.chats, {.batchRows = 16, .slices = 1});
        // Both no slice and a single slice count as unsliced, which covers the empty chat as well
        // as the small one.
        EXPECT_EQ(readSliced(db, c.chats, sliced).slices.size() > 1, c.sliced);
        // Compares the complete thread, so attachments and handles have to match along with the
        // messages and their order.
        EXPECT_EQ(db.readThread(c.chats, sliced), one);
        EXPECT_EQ(db.readThread(c.chats), one) << "as it reads unless told otherwise";
    }
}

// The page of the snapshot file that is wholly bytes of a zeroblob body
// (an overflow page past the first), which is made to point past the file's
// end, so that reading that one message fails.
void breakOverflowChain(const fs::path& file) {
    std::vector<unsigned char> bytes = test::readBytes(file);
    // The SQLite file header holds the page size at offset 16 as two bytes, high byte first: 0x10
    // 0x00 is 4096.
    const std::size_t pageSize = std::size_t(bytes[16]) << 8 | bytes[17];
    // Starts at the second page, as the first one begins with the file header.
    for (std::size_t page = pageSize; page + pageSize <= bytes.size(); page += pageSize) {
        const auto data = bytes.begin() + static_cast<std::ptrdiff_t>(page);
        // An overflow page begins with the four-byte number of the next page in its chain, and the
        // rest is content, here zeros. Requiring a number other than 0 passes over blank pages and
        // the last page of a chain, which have no next page to redirect.
        if (std::all_of(data + 4, data + static_cast<std::ptrdiff_t>(pageSize), [](unsigned char b) { return b == 0; }) &&
            (data[0] | data[1] | data[2] | data[3]) != 0) {
            // Gives the page number 0x7F7F7F7F, over two thousand million, far past the end of
            // these small files. SQLite notices when it follows the chain, so rows that do not use
            // this chain still read normally.
            std::fill(data, data + 4, 0x7F);
            test::writeBytes(file, bytes);
            return;
        }
    }
    // FAIL returns from this helper alone; the calling test is marked as failed but runs on.
    FAIL() << "no overflow page found";
}

TEST(SlicedThreadRead, AFailingSliceFailsTheReadAndStopsTheOthers) {
    TempDir dir;
    makeConversation(dir / "chat.db", 3000);
    // Message 2900 of 3000 is near the top of the ROWID range, so the slices before it read
    // without trouble while the last one fails.
    makeConversation(dir / "broken.db", 3000, 2900);
    // The file has to be damaged before a MessagesDatabase is opened on it, as reads are made from
    // the snapshot.
    breakOverflowChain(dir / "broken.db");
    const std::vector<std::int64_t> chats{1, 2};

    // The first counts the batches being taken at this moment, the second those taken so far. They
    // are atomic because the callback runs on several threads.
    std::atomic<int> taking{0}, taken{0};
    const auto read = [&](MessagesDatabase& db, const MessagesDatabase::MessageRead& how, std::size_t failingSlice) {
        db.readThreadMessages(chats, how, [&](const MessagesDatabase::MessageBatch& batch) {
            ++taking;
            ++taken;
            // Makes taking a batch slow enough for other slices to have batches in progress when
            // one of them fails.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            // Counted down before the throw, so that a failing call does not leave the count above
            // zero.
            --taking;
            // The first batch of the slice is let through, so the failure comes in the middle of a
            // slice, after its reading has begun. A slice number that does not occur, such as 99,
            // turns this off.
            if (batch.slice() == failingSlice && batch.first() > 0) throw SaylarkError::badArchive("taken badly");
        });
    };
    // The callback uses counters that live in this test, so a read that returned while batches
    // were still being taken would leave threads touching them later. The wait of 20 ms is a
    // hundred times the pause in the callback, enough for a straggler to show.
    const auto expectAllDone = [&] {
        EXPECT_EQ(taking.load(), 0) << "no batch is still being taken";
        const int after = taken;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(taken.load(), after) << "nothing runs on after the read returned";
    };

    MessagesDatabase broken(dir / "broken.db", SourceInfo::Kind::databaseFile);
    // Taken as the reference: the sliced reads below have to give an equal error, not just one of
    // the same case.
    const SaylarkError failure = test::caught([&] { broken.readThread(chats); });
    EXPECT_EQ(failure.errorCase(), SaylarkError::Case::sqlite) << failure.what();
    EXPECT_EQ(test::caught([&] { broken.readThread(chats, {.slices = 4, .minSliceRows = 500}); }), failure)
        << "sliced, the read fails as on one connection";
    MessagesDatabase db(dir / "chat.db", SourceInfo::Kind::databaseFile);
    for (const bool dateOrder : {true, false}) {
        SCOPED_TRACE(dateOrder ? "date order" : "no order");
        const MessagesDatabase::MessageRead how{
            .batchRows = 32, .slices = 4, .minSliceRows = 500, .dateOrder = dateOrder};
        // SQLite's failure in the last slice, as the one-connection read fails.
        EXPECT_EQ(test::caught([&] { read(broken, how, 99); }), failure);
        expectAllDone();
        // A failure in taking a batch of one slice.
        for (const std::size_t slice : {std::size_t(0), std::size_t(2)}) {
            // The caller has to get the error thrown by the callback itself, not one that stems
            // from stopping the other slices.
            EXPECT_EQ(test::caught([&] { read(db, how, slice); }), SaylarkError::badArchive("taken badly"));
            expectAllDone();
        }
    }
    // Both connections read on afterwards.
    EXPECT_EQ(broken.readThread({3}).messages.size(), 1u);
    EXPECT_EQ(db.readThread(chats).messages.size(), 3000u);
}

// The join table again with its message ids stored as text, in a column of
// text affinity, as a database may hold them.
const char* kTextJoinIDs =
    "CREATE TABLE join_copy AS SELECT chat_id, CAST(message_id AS TEXT) AS message_id FROM chat_message_join;"
    "DROP TABLE chat_message_join;"
    "CREATE TABLE chat_message_join (chat_id INTEGER, message_id TEXT, PRIMARY KEY (chat_id, message_id));"
    "INSERT INTO chat_message_join SELECT chat_id, message_id FROM join_copy; DROP TABLE join_copy;";

// The read in steps, its batches by slice, and what it gives beside them.
struct SteppedRead {
    // Filled by the call itself and read from the callback while that call is still running.
    RawThread rest;
    SlicedRows rows;
};

SteppedRead readInSteps(MessagesDatabase& db, const std::vector<std::int64_t>& chats,
                        const MessagesDatabase::MessageRead& how) {
    SteppedRead out;
    std::mutex lock;
    std::map<std::pair<std::size_t, std::size_t>, std::vector<RawMessage>> batches;
    // The callback looks at out.rest without taking the lock. That works because the handles are
    // written before a batch is handed over.
    db.readThreadInSteps(chats, how, out.rest, [&](const MessagesDatabase::MessageBatch& batch) {
        // Everything but the message rows is there before the first batch.
        EXPECT_FALSE(out.rest.handles.empty());
        std::vector<RawMessage> rows(batch.size());
        for (std::size_t i = 0; i < batch.size(); ++i) batch.read(i, rows[i]);
        const std::scoped_lock hold(lock);
        batches.emplace(std::pair(batch.slice(), batch.first()), std::move(rows));
    });
    // The map's order puts the batches of each slice one after the other, whichever thread
    // delivered them first.
    for (auto& [at, rows] : batches) {
        if (out.rows.slices.size() <= at.first) out.rows.slices.resize(at.first + 1);
        out.rows.slices[at.first].insert(out.rows.slices[at.first].end(), rows.begin(), rows.end());
    }
    return out;
}

TEST(SlicedThreadRead, InStepsGivesTheRowsOfTheOneConnectionRead) {
    struct Case {
        const char* name;
        std::string change;  // SQL run on the made conversation
        std::size_t slices;  // that the sliced reads are made in
    };
    // The added attachments get ids from 100001 up, clear of the existing ones, which stay below
    // 9000. They put attachments on the first and last message of each slice, where a range that
    // is off by one would lose or repeat some.
    const std::vector<Case> cases = {
        {"attachments in every slice", "", 4},
        {"every message with attachments, so at every slice's edges",
         "INSERT INTO attachment(ROWID, guid, original_guid, filename) SELECT ROWID + 100000, 'e-' || ROWID, "
         "'e-' || ROWID, 'e' || ROWID FROM message;"
         "INSERT INTO message_attachment_join(message_id, attachment_id) SELECT ROWID, ROWID + 100000 FROM message;",
         4},
        {"no attachments at all", "DELETE FROM message_attachment_join; DELETE FROM attachment;", 4},
        {"no attachment table", "DROP TABLE message_attachment_join; DROP TABLE attachment;", 4},
        // A range of integers takes in no text: such ids are read in one slice.
        {"join ids stored as text", kTextJoinIDs, 1},
    };
    const std::vector<std::int64_t> chats{1, 2};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        makeConversation(dir / "chat.db", 3000);
        // Run before the database is opened, so that the snapshot and the tables found in it
        // include the change.
        if (!c.change.empty()) test::runSQL(dir / "chat.db", c.change);
        MessagesDatabase db(dir / "chat.db", SourceInfo::Kind::databaseFile);
        const RawThread one = db.readThread(chats, {.slices = 1});
        // The changes touch attachments and join rows, never messages, so the count has to stay as
        // made.
        ASSERT_EQ(one.messages.size(), 3000u);
        const RawThread rest = db.readThreadAttachments(chats, {.slices = 1});
        // Without date order the rows of a slice may come in any order, which is why the message
        // comparisons below sort by ROWID first.
        const MessagesDatabase::MessageRead sliced{
            .batchRows = 64, .slices = 4, .minSliceRows = 500, .dateOrder = false};

        EXPECT_EQ(db.readThread(chats), one) << "as it reads unless told otherwise";
        EXPECT_EQ(db.readThreadAttachments(chats, sliced), rest);
        EXPECT_EQ(readSliced(db, chats, sliced).byRowID(), sortedByRowID(one.messages));
        for (const std::size_t threads : {std::size_t(1), std::size_t(4)}) {
            SCOPED_TRACE(testing::Message() << threads << " threads");
            const tbb::global_control limit(tbb::global_control::max_allowed_parallelism, threads);
            const SteppedRead read = readInSteps(db, chats, sliced);
            EXPECT_EQ(read.rows.slices.size(), c.slices);
            EXPECT_EQ(read.rows.byRowID(), sortedByRowID(one.messages));
            // The read in steps leaves the message rows out of this part, as readThreadAttachments
            // does, so the two can be compared whole.
            EXPECT_EQ(read.rest, rest);
        }
    }
}

TEST(SlicedThreadRead, AFailureOfTheAttachmentsFailsTheReadInSteps) {
    TempDir dir;
    makeConversation(dir / "chat.db", 3000);
    // 2800 is a multiple of 7, so this attachment exists and belongs to message 2800. Its long
    // filename of zero bytes gives breakOverflowChain a page to find.
    test::runSQL(dir / "chat.db", "UPDATE attachment SET filename = CAST(zeroblob(40000) AS TEXT) WHERE ROWID = 2800");
    breakOverflowChain(dir / "chat.db");
    MessagesDatabase db(dir / "chat.db", SourceInfo::Kind::databaseFile);
    const std::vector<std::int64_t> chats{1, 2};
    const SaylarkError failure = test::caught([&] { db.readThreadAttachments(chats); });
    EXPECT_EQ(failure.errorCase(), SaylarkError::Case::sqlite) << failure.what();
    const MessagesDatabase::MessageRead sliced{.batchRows = 64, .slices = 4, .minSliceRows = 500, .dateOrder = false};
    for (const std::size_t threads : {std::size_t(1), std::size_t(4)}) {
        const tbb::global_control limit(tbb::global_control::max_allowed_parallelism, threads);
        // The attachments fail while message rows may be under way on other connections. The
        // caller has to get the attachments' error with and without threads to share the work.
        EXPECT_EQ(test::caught([&] { readInSteps(db, chats, sliced); }), failure) << threads << " threads";
    }
    // This read does not touch attachments, so the damaged filename cannot disturb it and all
    // messages come back.
    EXPECT_EQ(readSliced(db, chats, sliced).byRowID().size(), 3000u) << "the connections read on";
}

}  // namespace
}  // namespace saylark
