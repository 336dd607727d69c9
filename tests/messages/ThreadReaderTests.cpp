/*
 * Builds small SQLite databases from SQL rows in a temporary directory, reads them through
 * MessagesDatabase and compares the records with expected ones. Probe tables pair an SQL value
 * with the change it makes to a record, so one list drives both the stored data and the
 * expectation. Where rows come in batches, they are gathered under a lock and put together by
 * position. Each test finishes its SQL before opening the MessagesDatabase, since that reads from
 * a snapshot. The tests share nothing but the constant probe lists.
 */
#include <functional>
#include <map>
#include <mutex>

#include <gtest/gtest.h>
#include <tbb/global_control.h>

#include "MessagesTestDB.hpp"
#include "SaylarkCore/base/SaylarkError.hpp"
#include "SaylarkCore/messages/MessagesDatabase.hpp"
#include "support/TestSupport.hpp"

namespace saylark {
namespace {

namespace fs = std::filesystem;
using test::chatRow;
using test::handleRow;
using test::memberRow;
using test::messageRow;
using test::TempDir;

// One optional column: the SQL value stored in it, and where it lands.
template <class Record>
struct Probe {
    const char* column;
    // Pasted into an UPDATE as it stands, so it must be a complete SQL literal: text brings its
    // own quotes, as in 'hello', and a blob is written x'0102'.
    const char* value;
    // Makes the same change to the expected record. It is called just for columns the schema has,
    // so the fields of the others keep their defaults.
    std::function<void(Record&)> expect;
};

// The list is built on the first call and returned by reference. A new optional column needs an
// entry here to be covered; no other code has to change.
const std::vector<Probe<RawMessage>>& messageProbes() {
    static const std::vector<Probe<RawMessage>> probes = {
        {"guid", "'G-1'", [](RawMessage& m) { m.guid = "G-1"; }},
        {"text", "'hello'", [](RawMessage& m) { m.text = "hello"; }},
        {"attributedBody", "x'0102'",
         [](RawMessage& m) {
             // The literal x'0102' is a blob of two bytes, 1 and 2, not text.
             m.body = Bytes{1, 2};
         }},
        {"date", "700", [](RawMessage& m) { m.date = 700; }},
        {"date_edited", "11", [](RawMessage& m) { m.dateEdited = 11; }},
        {"date_retracted", "12", [](RawMessage& m) { m.dateRetracted = 12; }},
        {"is_from_me", "1", [](RawMessage& m) { m.isFromMe = true; }},
        {"handle_id", "5", [](RawMessage& m) { m.handleID = 5; }},
        {"service", "'SMS'", [](RawMessage& m) { m.service = "SMS"; }},
        {"associated_message_guid", "'p:0/X'", [](RawMessage& m) { m.associatedGUID = "p:0/X"; }},
        {"associated_message_type", "2006", [](RawMessage& m) { m.associatedType = 2006; }},
        {"associated_message_emoji", "'\xF0\x9F\x91\x8D'", [](RawMessage& m) { m.associatedEmoji = "\xF0\x9F\x91\x8D"; }},
        {"item_type", "3", [](RawMessage& m) { m.itemType = 3; }},
        {"group_action_type", "1", [](RawMessage& m) { m.groupActionType = 1; }},
        {"thread_originator_guid", "'T'", [](RawMessage& m) { m.threadOriginatorGUID = "T"; }},
        {"balloon_bundle_id", "'B'", [](RawMessage& m) { m.balloonBundleID = "B"; }},
        {"expressive_send_style_id", "'E'", [](RawMessage& m) { m.expressiveStyle = "E"; }},
        {"is_audio_message", "1", [](RawMessage& m) { m.isAudio = true; }},
        {"subject", "'S'", [](RawMessage& m) { m.subject = "S"; }},
        {"message_summary_info", "x'03'", [](RawMessage& m) { m.summaryInfo = Bytes{3}; }},
    };
    return probes;
}

const std::vector<Probe<RawAttachment>>& attachmentProbes() {
    static const std::vector<Probe<RawAttachment>> probes = {
        {"filename", "'~/Library/Messages/Attachments/ab/12/X/IMG.heic'",
         [](RawAttachment& a) { a.filename = "~/Library/Messages/Attachments/ab/12/X/IMG.heic"; }},
        {"mime_type", "'image/heic'", [](RawAttachment& a) { a.mime = "image/heic"; }},
        {"uti", "'public.heic'", [](RawAttachment& a) { a.uti = "public.heic"; }},
        {"transfer_name", "'IMG.heic'", [](RawAttachment& a) { a.transferName = "IMG.heic"; }},
        {"total_bytes", "12345", [](RawAttachment& a) { a.totalBytes = 12345; }},
        {"is_sticker", "1", [](RawAttachment& a) { a.isSticker = true; }},
        {"hide_attachment", "1", [](RawAttachment& a) { a.hidden = true; }},
    };
    return probes;
}

// Asks the database file itself which columns it has, through a connection of its own that ends
// with this function. The expectation therefore follows the schema without a list of columns for
// each generation.
ColumnSet columnsOf(const fs::path& db, const char* table) {
    SQLiteDB connection(db.string(), true, false);
    return connection.columns(table);
}

// Returns two statements, the attachment and its link to the message. The last one has no
// semicolon, so a caller that appends more SQL has to add it.
std::string attachmentRow(const ColumnSet& columns, std::int64_t rowID, std::int64_t messageID) {
    const std::string id = std::to_string(rowID);
    // Naming a column that a table lacks makes the whole INSERT fail, so original_guid is written
    // just where it exists. Attachment 7 then gets 'att-7' in both guid columns.
    const bool original = columns.contains("original_guid");
    return "INSERT INTO attachment(ROWID, guid" + std::string(original ? ", original_guid" : "") + ") VALUES(" + id +
           ", 'att-" + id + "'" + (original ? ", 'att-" + id + "'" : "") +
           ");\nINSERT INTO message_attachment_join(message_id, attachment_id) VALUES(" + std::to_string(messageID) +
           ", " + id + ")";
}

// The batches readThreadMessages hands over, by the position of their first row.
std::map<std::size_t, std::vector<RawMessage>> batchesOf(MessagesDatabase& db, const std::vector<std::int64_t>& chats,
                                                         std::size_t batchRows) {
    std::mutex lock;
    // The position alone is enough as a key because this form of the read counts rows through the
    // whole conversation. The map also sorts the batches, which may arrive out of order from
    // several threads.
    std::map<std::size_t, std::vector<RawMessage>> batches;
    db.readThreadMessages(chats, batchRows, [&](const MessagesDatabase::MessageBatch& batch) {
        std::vector<RawMessage> rows(batch.size());
        for (std::size_t i = 0; i < batch.size(); ++i) batch.read(i, rows[i]);
        // Taken after the rows are copied out, so that threads wait for each other during the
        // insertion and not during the reading.
        const std::scoped_lock hold(lock);
        EXPECT_TRUE(batches.emplace(batch.first(), std::move(rows)).second) << "each batch once";
    });
    return batches;
}

TEST(ThreadReader, ReadsEveryColumnAGenerationHasAndDefaultsTheRest) {
    // Each schema gets a fresh directory and database, so nothing carries over from one generation
    // to the next.
    for (const auto& schema : test::schemaNames()) {
        TempDir dir;
        const fs::path file = dir / "chat.db";
        test::makeDatabase(
            file, schema,
            {handleRow(5, "+15551234567", "SMS"), chatRow(1, "x", "SMS"), memberRow(1, 5), messageRow(1, 1, 0, 0, "")});
        const ColumnSet messageColumns = columnsOf(file, "message");
        const ColumnSet attachmentColumns = columnsOf(file, "attachment");

        // Starts from what the inserted row already holds; the remaining fields keep the record's
        // defaults. A column that is absent has to read as that default.
        RawMessage expectedMessage{.rowID = 1, .guid = "msg-guid-1", .text = ""};
        std::string sql;
        for (const auto& p : messageProbes()) {
            if (!messageColumns.contains(p.column)) continue;
            // There is no WHERE because the table holds a single message. A second row in this
            // test would be changed along with it.
            sql += "UPDATE message SET " + std::string(p.column) + " = " + p.value + ";";
            p.expect(expectedMessage);
        }
        RawAttachment expectedAttachment{.messageRowID = 1, .rowID = 7};
        // The attachment has to be inserted before the updates that follow, as an UPDATE on an
        // empty table changes nothing.
        sql += attachmentRow(attachmentColumns, 7, 1) + ";";
        for (const auto& p : attachmentProbes()) {
            if (!attachmentColumns.contains(p.column)) continue;
            sql += "UPDATE attachment SET " + std::string(p.column) + " = " + p.value + ";";
            p.expect(expectedAttachment);
        }
        test::runSQL(file, sql);

        MessagesDatabase db(file, SourceInfo::Kind::databaseFile);
        const RawThread thread = db.readThread({1});
        ASSERT_EQ(thread.messages.size(), 1u) << schema;
        // Compares whole records, so a value that lands in the wrong field fails even if its own
        // field was right.
        EXPECT_EQ(thread.messages[0], expectedMessage) << schema;
        ASSERT_EQ(thread.attachments.size(), 1u) << schema;
        EXPECT_EQ(thread.attachments.at(1), std::vector<RawAttachment>{expectedAttachment}) << schema;
        EXPECT_EQ(thread.handles.at(5), (HandleInfo{"+15551234567", Service::sms})) << schema;
        EXPECT_EQ(thread.chatCount, 1) << schema;
    }
}

TEST(ThreadReader, ReadsTheChosenChatsInDateOrderOnceEach) {
    TempDir dir;
    const fs::path file = dir / "chat.db";
    test::makeDatabase(
        file, "ios11",
        {
            handleRow(1, "a@x.org", "iMessage"),
            handleRow(2, "b@x.org", "iMessage"),
            handleRow(3, "c@x.org", "iMessage"),
            chatRow(1, "a@x.org", "iMessage"),
            chatRow(2, "a@x.org", "SMS"),
            chatRow(3, "c@x.org", "iMessage"),
            messageRow(1, 1, 1, 300, "third"),
            messageRow(2, 2, 1, 100, "first"),
            messageRow(3, 1, 1, 200, "second"),
            messageRow(4, 3, 3, 150, "other chat"),
            messageRow(5, 1, 1, 200, "tie, later ROWID"),
            // Message 3 is in both chosen chats.
            "INSERT INTO chat_message_join(chat_id, message_id) VALUES (2, 3)",
            "UPDATE message SET attributedBody = x'' WHERE ROWID = 1",
            // Attachments of message 1 out of ROWID order.
            "INSERT INTO attachment(ROWID, guid) VALUES (9, 'a9'), (4, 'a4'), (6, 'a6')",
            "INSERT INTO message_attachment_join(message_id, attachment_id) VALUES (1, 9), (1, 4), (4, 6)",
        });
    MessagesDatabase db(file, SourceInfo::Kind::databaseFile);
    // Chat 2 is named twice and message 3 is joined to both chats, and neither may repeat a row.
    const RawThread thread = db.readThread({1, 2, 2});
    std::vector<std::int64_t> order;
    for (const auto& m : thread.messages) order.push_back(m.rowID);
    // By date this is 100, 200, 200, 300. Messages 3 and 5 share a date and follow in ROWID order,
    // and message 4, dated 150, is missing because it is in chat 3.
    EXPECT_EQ(order, (std::vector<std::int64_t>{2, 3, 5, 1}));
    EXPECT_EQ(thread.chatCount, 3);
    EXPECT_EQ(thread.messages.back().body, std::nullopt) << "an empty body reads as none";
    ASSERT_EQ(thread.attachments.size(), 1u) << "message 4 is in another chat";
    const auto& attachments = thread.attachments.at(1);
    ASSERT_EQ(attachments.size(), 2u);
    // The join rows were inserted with 9 before 4, so this order comes from the attachments'
    // ROWIDs.
    EXPECT_EQ(attachments[0].rowID, 4);
    EXPECT_EQ(attachments[1].rowID, 9);
    // Includes handle 3, which sent nothing in the chosen chats.
    EXPECT_EQ(thread.handles.size(), 3u) << "the whole handle table";

    EXPECT_EQ(thread, db.readThread({1, 2, 2})) << "reading again gives the same rows";

    // The same read in two steps, the rows three at a time.
    RawThread stepped = db.readThreadAttachments({1, 2, 2});
    // The first step leaves the messages empty, so the size of this vector is also the position
    // the next batch has to start at.
    EXPECT_TRUE(stepped.messages.empty());
    const auto batches = batchesOf(db, {1, 2, 2}, 3);
    std::vector<std::size_t> sizes;
    for (const auto& [first, rows] : batches) {
        EXPECT_EQ(first, stepped.messages.size()) << "batches cover the rows one after the other";
        sizes.push_back(rows.size());
        stepped.messages.insert(stepped.messages.end(), rows.begin(), rows.end());
    }
    // Four messages at three a batch: the last batch holds the remaining one and is not padded or
    // dropped.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{3, 1}));
    // The two steps together have to equal the single read in every part, attachments and handles
    // included.
    EXPECT_EQ(stepped, thread);
    try {
        // An empty choice of chats is an error of its own, not a read that gives an empty thread.
        db.readThread({});
        FAIL() << "no error";
    } catch (const SaylarkError& e) {
        EXPECT_EQ(e, SaylarkError::nothingToExtract());
    }
}

// More batches than may wait at once, taken by other threads or, where there
// are none, by the reading thread itself.
TEST(ThreadReader, HandsEveryBatchOverWithOrWithoutOtherThreads) {
    TempDir dir;
    const fs::path file = dir / "chat.db";
    std::vector<std::string> rows = {handleRow(1, "a@x.org", "iMessage"), chatRow(1, "a@x.org", "iMessage")};
    // At one row a batch this makes more than three times as many batches as may wait, so the
    // reader has to stop for room and go on several times. The extra five keep the total from
    // being a multiple of that limit unless the limit divides five.
    const std::int64_t count = 3 * static_cast<std::int64_t>(MessagesDatabase::kBatchesAhead) + 5;
    for (std::int64_t i = 1; i <= count; ++i)
        rows.push_back(messageRow(i, 1, 1, 1000 - i, "message " + std::to_string(i)));  // dated backwards
    test::makeDatabase(file, "modern", rows);
    MessagesDatabase db(file, SourceInfo::Kind::databaseFile);

    for (const std::size_t threads : {std::size_t(1), std::size_t(4)}) {
        // Lasts for one pass of the loop. With a parallelism of 1, a reader that waited for
        // another thread to take a batch would hang here.
        const tbb::global_control limit(tbb::global_control::max_allowed_parallelism, threads);
        const RawThread thread = db.readThread({1});
        ASSERT_EQ(thread.messages.size(), std::size_t(count)) << threads << " threads";
        for (std::size_t i = 0; i < thread.messages.size(); ++i) {
            // The newest ROWID has the oldest date, so position 0 holds ROWID count and the last
            // position holds ROWID 1. Reading in plain ROWID order would fail at once.
            EXPECT_EQ(thread.messages[i].rowID, count - std::int64_t(i)) << "in date order";
            EXPECT_EQ(thread.messages[i].text, "message " + std::to_string(count - std::int64_t(i)));
        }
        for (const std::size_t batchRows : {std::size_t(1), std::size_t(4)}) {
            std::vector<RawMessage> stepped;
            for (auto& [first, batch] : batchesOf(db, {1}, batchRows)) {
                // The sum of the rows before it has to equal each batch's position, so gaps and
                // repeats are both caught.
                EXPECT_EQ(first, stepped.size()) << threads << " threads, " << batchRows << " a batch";
                stepped.insert(stepped.end(), batch.begin(), batch.end());
            }
            EXPECT_EQ(stepped, thread.messages) << threads << " threads, " << batchRows << " a batch";
        }
    }
}

TEST(ThreadReader, AdaptsToTablesWithoutOptionalColumns) {
    // The tables and columns both databases of this test have in common; each adds a message table
    // of its own.
    const std::string required =
        "CREATE TABLE handle(ROWID INTEGER PRIMARY KEY, id TEXT, service TEXT);"
        "CREATE TABLE chat(ROWID INTEGER PRIMARY KEY, chat_identifier TEXT, service_name TEXT);"
        "CREATE TABLE chat_message_join(chat_id INTEGER, message_id INTEGER);"
        "CREATE TABLE chat_handle_join(chat_id INTEGER, handle_id INTEGER);";
    TempDir dir;
    // No date, guid or body; no attachment table.
    test::makeDatabase(dir / "bare.db", "",
                       {required + "CREATE TABLE message(ROWID INTEGER PRIMARY KEY, text TEXT)",
                        "INSERT INTO message VALUES (3, 'c'), (1, 'a'), (2, 'b')",
                        "INSERT INTO chat_message_join VALUES (1, 3), (1, 1), (1, 2)"});
    MessagesDatabase bare(dir / "bare.db", SourceInfo::Kind::databaseFile);
    const RawThread thread = bare.readThread({1});
    ASSERT_EQ(thread.messages.size(), 3u);
    for (std::int64_t i = 0; i < 3; ++i) {
        const RawMessage& m = thread.messages[std::size_t(i)];
        // The rows were inserted as 3, 1, 2. With no date column to sort by, ROWID alone decides.
        EXPECT_EQ(m.rowID, i + 1) << "ordered by ROWID alone";
        EXPECT_EQ(m.guid, "");
        EXPECT_EQ(m.date, 0);
        EXPECT_EQ(m.body, std::nullopt);
    }
    // A missing attachment table means no attachments and is not an error, unlike the half-present
    // pair below.
    EXPECT_TRUE(thread.attachments.empty());

    // An attachment table without its join table fails as a whole.
    test::makeDatabase(dir / "nojoin.db", "",
                       {required + "CREATE TABLE message(ROWID INTEGER PRIMARY KEY, date INTEGER)",
                        "CREATE TABLE attachment(ROWID INTEGER PRIMARY KEY, filename TEXT)"});
    MessagesDatabase noJoin(dir / "nojoin.db", SourceInfo::Kind::databaseFile);
    try {
        // There are no messages or join rows here, so the failure comes from the missing table
        // alone and not from a row that needed it.
        noJoin.readThread({1});
        FAIL() << "no error";
    } catch (const SaylarkError& e) {
        // The error carries SQLite's own wording, so the name of the missing table reaches the
        // caller.
        EXPECT_EQ(e, SaylarkError::sqlite("no such table: message_attachment_join"));
    }
}

TEST(ThreadReader, NeverWritesTheUsersDatabaseOrItsLog) {
    TempDir dir;
    const fs::path file = dir / "chat.db";
    test::makeDatabase(file, "modern",
                       {handleRow(1, "a@x.org", "iMessage"), chatRow(1, "a@x.org", "iMessage"), memberRow(1, 1),
                        messageRow(1, 1, 1, 1, "in the file")});
    // This message is put in the write-ahead log and not in the main file, so a reader that
    // ignored the log would miss it.
    test::appendInLog(file, {messageRow(2, 1, 1, 2, "in the log")});
    const fs::path log = file.string() + "-wal";
    const auto fileBefore = test::readBytes(file);
    const auto logBefore = test::readBytes(log);
    // With an empty log the comparison at the end would prove nothing.
    ASSERT_FALSE(logBefore.empty());
    {
        // The inner block ends the object before the bytes are compared. SQLite can move the log
        // into the main file when the last connection closes, and such a write has to be seen too.
        MessagesDatabase db(file, SourceInfo::Kind::macMessages);
        // The count of 2 takes in the message from the log, so the source is read completely while
        // it stays unchanged.
        EXPECT_EQ(db.listPeople().at(0).messageCount, 2);
        EXPECT_EQ(db.readThread({1}).messages.size(), 2u);
    }
    EXPECT_EQ(test::readBytes(file), fileBefore);
    EXPECT_EQ(test::readBytes(log), logBefore);
}

}  // namespace
}  // namespace saylark
