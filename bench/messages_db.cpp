// The Messages reader on large databases: taking the snapshot, listing
// people and reading one long conversation, each beside the bare SQLite work
// it needs (a file copy or an online backup; the same statements stepped
// with their columns read but nothing built).
//
// The databases (modern schema) are made once by a bulk inserter and cached
// under the build folder: 100,000 and 1,000,000 messages over 300 chats, of
// which the first holds a fifth of all messages (200,000 in the large one).

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

#include "BenchSupport.hpp"
#include "SaylarkCore/messages/MessagesDatabase.hpp"
#include "makedb/Schema.hpp"

namespace {

namespace fs = std::filesystem;
using saylark::MessagesDatabase;

constexpr int kChats = 300;
// That makes chats 281 to 300 groups and 1 to 280 one-to-one. It must stay below kChats, because
// build takes a remainder by their difference.
constexpr int kGroups = 20;  // the last chats are groups of three

// Accepts all three success codes, so one helper serves open, prepare and step alike. Anything
// else throws with SQLite's own message for the connection.
void check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

void exec(sqlite3* db, const std::string& sql) {
    check(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), db, "exec");
}

// Owns one prepared statement for its scope. It must be gone before the connection closes, since
// sqlite3_close refuses while statements are still open.
struct Statement {
    sqlite3_stmt* s = nullptr;
    Statement(sqlite3* db, const char* sql) { check(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), db, sql); }
    ~Statement() { sqlite3_finalize(s); }
    // One step completes an INSERT. The reset readies the statement for the next row but keeps its
    // bound values, so callers must rebind every column that can change.
    void run(sqlite3* db) {
        check(sqlite3_step(s), db, "step");
        sqlite3_reset(s);
    }
};

// Writes a database of `messages` messages in one transaction.
void build(const fs::path& path, int messages) {
    // Built under another name and renamed at the end, so the final name appears only on a
    // finished database. That matters because database() checks for nothing but existence.
    const fs::path partial = path.string() + ".partial";
    // Clears what an interrupted build left behind; removing a missing file is not an error.
    fs::remove(partial);
    sqlite3* db = nullptr;
    check(sqlite3_open(partial.c_str(), &db), db, "open");
    // No rollback journal and no syncing speeds up the bulk insert. A crash can ruin the file, but
    // only the partial one, which the next build deletes.
    exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;");
    exec(db, std::string(saylark::makedb::schemaSQL("modern")));
    exec(db, "BEGIN");
    {
        // The inner block finalizes these statements before the commit and the close below.
        Statement handle(db, "INSERT INTO handle(ROWID, id, service) VALUES (?, ?, ?)");
        Statement chat(
            db, "INSERT INTO chat(ROWID, guid, chat_identifier, service_name, display_name) VALUES (?, ?, ?, ?, ?)");
        Statement member(db, "INSERT INTO chat_handle_join(chat_id, handle_id) VALUES (?, ?)");
        for (int i = 1; i <= kChats; ++i) {
            // Every third handle looks like a mail address, the others like phone numbers. Adding
            // 1,000,000 keeps the number part at seven digits.
            const std::string address =
                i % 3 ? "+1555" + std::to_string(1000000 + i) : "p" + std::to_string(i) + "@example.com";
            const char* service = i % 4 ? "iMessage" : "SMS";
            sqlite3_bind_int(handle.s, 1, i);
            sqlite3_bind_text(handle.s, 2, address.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(handle.s, 3, service, -1, SQLITE_STATIC);
            handle.run(db);
            // True for 281 and above.
            const bool group = i > kChats - kGroups;
            const std::string identifier = group ? "chat" + std::to_string(i) : address;
            sqlite3_bind_int(chat.s, 1, i);
            // SQLITE_TRANSIENT makes SQLite copy the text at once. It is needed here because the
            // temporary string is gone when this statement ends, before the insert runs; the
            // literals bound as SQLITE_STATIC live on.
            sqlite3_bind_text(chat.s, 2, ("guid-" + std::to_string(i)).c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(chat.s, 3, identifier.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(chat.s, 4, service, -1, SQLITE_STATIC);
            // Only odd-numbered groups get a name; all other chats store an empty string, not
            // NULL.
            sqlite3_bind_text(chat.s, 5, group && i % 2 ? "Friends" : "", -1, SQLITE_STATIC);
            chat.run(db);
            for (int k = 0; k < (group ? 3 : 1); ++k) {
                sqlite3_bind_int(member.s, 1, i);
                // Picks three different handles from 1 to 280. Chat 281 gets 1 + 281 % 280 = 2,
                // then 1 + 288 % 280 = 9 and 1 + 295 % 280 = 16.
                sqlite3_bind_int(member.s, 2, group ? 1 + (i + k * 7) % (kChats - kGroups) : i);
                member.run(db);
            }
        }

        Statement message(db,
                          "INSERT INTO message(ROWID, guid, text, attributedBody, date, is_from_me, handle_id, service,"
                          " associated_message_type, associated_message_guid, message_summary_info)"
                          " VALUES (?, ?, ?, ?, ?, ?, ?, 'iMessage', ?, ?, ?)");
        Statement join(db, "INSERT INTO chat_message_join(chat_id, message_id, message_date) VALUES (?, ?, ?)");
        Statement attachment(db,
                             "INSERT INTO attachment(ROWID, guid, original_guid, filename, mime_type, uti, transfer_name,"
                             " total_bytes) VALUES (?, ?, ?, ?, 'image/heic', 'public.heic', 'IMG.heic', 2000000)");
        Statement link(db, "INSERT INTO message_attachment_join(message_id, attachment_id) VALUES (?, ?)");
        std::mt19937 random(7);
        // Starts at 2, so chat 1 receives exactly the messages whose number divides by five. The
        // rest spread evenly over 299 chats, about 2,700 each in the large database.
        std::uniform_int_distribution<int> otherChat(2, kChats);
        std::string body(120, 'x');
        // Nanoseconds, hence the 64-bit factors.
        std::int64_t date = 600000000LL * 1000000000LL;
        int attachments = 0;
        for (int m = 1; m <= messages; ++m) {
            const int chatID = m % 5 == 0 ? 1 : otherChat(random);  // a fifth in chat 1
            // Steps forward by 1 to 600 whole seconds, so dates strictly rise with ROWID. Even a
            // million of the longest steps stay near 1.2e18, well inside 64 bits.
            date += 1000000000LL * (1 + random() % 600);
            const std::string guid = "msg-" + std::to_string(m);
            const std::string text = "Message number " + std::to_string(m) + " about the weekend plans";
            // Overwrites as many characters as it inserts, so the blob stays 120 bytes long with x
            // as filler. The text is at most 46 characters, and it never gets shorter as the
            // numbers grow.
            body.replace(0, text.size(), text);
            // Every 33rd message is a reaction to the one before it: message 33 points to msg-32.
            const bool reaction = m % 33 == 0;
            sqlite3_bind_int(message.s, 1, m);
            sqlite3_bind_text(message.s, 2, guid.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(message.s, 3, text.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_blob(message.s, 4, body.data(), int(body.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(message.s, 5, date);
            sqlite3_bind_int(message.s, 6, m % 2);
            sqlite3_bind_int(message.s, 7, chatID);
            sqlite3_bind_int(message.s, 8, reaction ? 2000 : 0);
            // The NULL has to be bound explicitly: bindings survive the reset, so message 34 would
            // otherwise repeat the reference of reaction 33. The summary column below needs the
            // same care.
            if (reaction)
                sqlite3_bind_text(message.s, 9, ("p:0/msg-" + std::to_string(m - 1)).c_str(), -1, SQLITE_TRANSIENT);
            else sqlite3_bind_null(message.s, 9);
            if (m % 50 == 0) sqlite3_bind_blob(message.s, 10, "bplist00", 8, SQLITE_STATIC);
            else sqlite3_bind_null(message.s, 10);
            message.run(db);
            sqlite3_bind_int(join.s, 1, chatID);
            sqlite3_bind_int(join.s, 2, m);
            sqlite3_bind_int64(join.s, 3, date);
            join.run(db);
            // Attachments have their own gapless numbering: message 40 gets number 1, message 80
            // number 2, and a million messages give 25,000.
            if (m % 40 == 0) {
                ++attachments;
                const std::string id = "att-" + std::to_string(attachments);
                sqlite3_bind_int(attachment.s, 1, attachments);
                sqlite3_bind_text(attachment.s, 2, id.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(attachment.s, 3, id.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(attachment.s, 4, ("~/Library/Messages/Attachments/ab/12/" + id + "/IMG.heic").c_str(),
                                  -1, SQLITE_TRANSIENT);
                attachment.run(db);
                sqlite3_bind_int(link.s, 1, m);
                sqlite3_bind_int(link.s, 2, attachments);
                link.run(db);
            }
        }
    }
    exec(db, "COMMIT");
    // The indexes a real database has on its joins and message dates.
    exec(db,
         "CREATE INDEX chat_message_join_idx_message_date_id_chat_id ON chat_message_join(chat_id, message_date, message_id);"
         "CREATE INDEX message_idx_date ON message(date);"
         "CREATE INDEX message_attachment_join_idx_message_id ON message_attachment_join(message_id);");
    // Write-ahead-log mode, as on a Mac; the header keeps the mode.
    exec(db, "PRAGMA journal_mode=WAL;");
    // Closing the last connection folds the write-ahead log into the main file and removes it, so
    // the rename needs to move just one file.
    sqlite3_close(db);
    fs::rename(partial, path);
}

// Found from the running program's path, not the working directory: a program in build/bench uses
// build/bench-cache.
fs::path cacheDir() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bench-cache"; }

// The cached database of this size, as a Mac has it (with a "-wal" file, so
// that opening takes an online backup) or as a plain file (copied as a file).
fs::path database(int messages, bool withLog) {
    const fs::path dir = cacheDir();
    fs::create_directories(dir);
    const fs::path plain = dir / ("messages-" + std::to_string(messages) + ".db");
    // The name holds only the message count, so a cached file is reused even after build or the
    // schema changes. Delete the cache folder to have it made again.
    if (!fs::exists(plain)) build(plain, messages);
    if (!withLog) return plain;
    const fs::path logged = dir / ("messages-" + std::to_string(messages) + "-wal.db");
    // A separate copy, so that the plain database never has a log beside it.
    if (!fs::exists(logged)) fs::copy_file(plain, logged);
    // SQLite looks for the log under the database's name plus "-wal". Append mode creates it if
    // missing and leaves an existing one as it is.
    std::ofstream(logged.string() + "-wal", std::ios::app).flush();  // an empty log
    return logged;
}

// One open snapshot per size, shared by the listing and reading benchmarks.
MessagesDatabase& opened(int messages) {
    static std::map<int, std::unique_ptr<MessagesDatabase>> open;
    // Empty on the first request for a size. It is filled only once the constructor has succeeded,
    // so a failed open is tried again on the next call. The references handed out stay valid until
    // the process ends.
    auto& slot = open[messages];
    if (!slot)
        slot = std::make_unique<MessagesDatabase>(database(messages, false), saylark::SourceInfo::Kind::databaseFile);
    return *slot;
}

using saylark::bench::stepAll;

void BM_OpenSnapshot(benchmark::State& state) {
    const int messages = int(state.range(0));
    const bool withLog = state.range(1) != 0;
    // Any building of the database happens here, ahead of the timed loop.
    const fs::path file = database(messages, withLog);
    for (auto _ : state) {
        // Opened and destroyed in each iteration, so the time covers the clean-up as well as the
        // snapshot.
        MessagesDatabase db(file, saylark::SourceInfo::Kind::macMessages);
        benchmark::DoNotOptimize(db.messageColumns().size());
    }
    // Counts the main database file alone, not its log.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(fs::file_size(file)));
    state.SetLabel(withLog ? "online backup" : "file copy");
}

void BM_OpenSnapshotBare(benchmark::State& state) {
    const int messages = int(state.range(0));
    const bool withLog = state.range(1) != 0;
    const fs::path file = database(messages, withLog);
    const fs::path target = cacheDir() / "bare-copy.db";
    for (auto _ : state) {
        // The target must go before each round, as copy_file fails on an existing file. This
        // removal is part of the measured time.
        fs::remove(target);
        if (withLog) {
            sqlite3* source = nullptr;
            sqlite3* destination = nullptr;
            // SQLITE_OPEN_URI is needed for the "file:" name and its mode=ro option to be
            // understood.
            sqlite3_open_v2(("file:" + file.string() + "?mode=ro").c_str(), &source,
                            SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
            sqlite3_open(target.c_str(), &destination);
            sqlite3_backup* b = sqlite3_backup_init(destination, "main", source, "main");
            // Copies 2,048 pages at a time. SQLITE_OK means pages remain; SQLITE_DONE, or any
            // other code, ends the loop.
            while (sqlite3_backup_step(b, 2048) == SQLITE_OK) {}
            // Finishing releases the backup's hold on both connections, so it comes before closing
            // them.
            sqlite3_backup_finish(b);
            sqlite3_close(destination);
            sqlite3_close(source);
        } else {
            fs::copy_file(file, target);
        }
    }
    fs::remove(target);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(fs::file_size(file)));
    state.SetLabel(withLog ? "sqlite3_backup" : "copy_file");
}

void BM_ListPeople(benchmark::State& state) {
    auto& db = opened(int(state.range(0)));
    std::size_t entries = 0;
    for (auto _ : state) entries = db.listPeople().size();
    state.counters["entries"] = double(entries);
}

void BM_ListPeopleBare(benchmark::State& state) {
    auto& db = opened(int(state.range(0)));
    // Runs on the snapshot's own connection, so BM_ListPeople and this one read the same file
    // through the same page cache.
    sqlite3* h = db.db().handle();
    for (auto _ : state) {
        std::int64_t sum = stepAll(h, "SELECT ROWID, id, service FROM handle");
        sum += stepAll(h, "PRAGMA table_info(\"chat\")");
        sum += stepAll(h, "SELECT ROWID, chat_identifier, service_name, display_name FROM chat");
        sum += stepAll(h, "SELECT chat_id, handle_id FROM chat_handle_join");
        // The filter leaves out reactions, which build stores as type 2000: 3,030 of 100,000
        // messages. What remains gives each chat its count and its first and last date.
        sum += stepAll(h,
                       "SELECT cmj.chat_id, COUNT(*), MIN(m.date), MAX(m.date)\n"
                       "FROM chat_message_join cmj JOIN message m ON m.ROWID = cmj.message_id\n"
                       "WHERE (m.associated_message_type IS NULL OR m.associated_message_type = 0)\n"
                       "GROUP BY cmj.chat_id");
        benchmark::DoNotOptimize(sum);
    }
}

// The process's CPU seconds and page faults per iteration, from `before` on:
// on this shared machine wall time moves with the load, these much less.
void countUsage(benchmark::State& state, const saylark::bench::Usage& before) {
    const saylark::bench::Usage after = saylark::bench::usage();
    const auto avg = benchmark::Counter::kAvgIterations;
    state.counters["cpu_s"] = benchmark::Counter(after.cpuSeconds - before.cpuSeconds, avg);
    state.counters["faults"] = benchmark::Counter(double(after.pageFaults - before.pageFaults), avg);
}

void BM_ReadThread(benchmark::State& state) {
    // Comes before the first usage reading, so opening the snapshot does not count towards CPU
    // time or faults.
    auto& db = opened(int(state.range(0)));
    std::size_t rows = 0;
    const saylark::bench::Usage before = saylark::bench::usage();
    // Chat 1 is the long conversation. The row count of the last pass is used for the items rate,
    // since every pass reads the same snapshot.
    for (auto _ : state) rows = db.readThread({1}).messages.size();
    countUsage(state, before);
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(rows));
}

void BM_ReadThreadBare(benchmark::State& state) {
    auto& db = opened(int(state.range(0)));
    sqlite3* h = db.db().handle();
    // The statement texts for chat 1 are prepared as strings ahead of the loop, so building them
    // costs no measured time.
    const auto statements = saylark::bench::threadStatements("1");
    const saylark::bench::Usage before = saylark::bench::usage();
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (const std::string& sql : statements) sum += stepAll(h, sql);
        benchmark::DoNotOptimize(sum);
    }
    countUsage(state, before);
}

}  // namespace

// Runs all four pairs of message count and log flag, three iterations each.
BENCHMARK(BM_OpenSnapshot)->ArgsProduct({{100000, 1000000}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenSnapshotBare)->ArgsProduct({{100000, 1000000}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ListPeople)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListPeopleBare)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
// Reads only the million-message database, where chat 1 holds 200,000 messages.
BENCHMARK(BM_ReadThread)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadThreadBare)->Arg(1000000)->Unit(benchmark::kMillisecond);
