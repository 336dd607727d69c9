/*
 * Exercises the SQLite wrapper from opening to copying: who may create a file, how values are
 * bound, what a row reader returns and how errors reach the caller. Most tests use an in-memory
 * database; those about URIs, locks and the write-ahead log need real files in a temporary folder.
 * Statements go in through exec or query, query hands each row to a callback while the statement
 * is live, and RawRows keeps rows beyond that. Failures are turned into values by caught, so both
 * the error's case and its text can be compared.
 */
#include "SaylarkCore/messages/RawRows.hpp"
#include "SaylarkCore/messages/SQLiteDB.hpp"

#include <thread>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "MessagesTestDB.hpp"
#include "SaylarkCore/base/SaylarkError.hpp"
#include "SaylarkCore/platform/PrivateTempDir.hpp"
#include "support/TestSupport.hpp"

namespace saylark {
namespace {

namespace fs = std::filesystem;
using test::caught;
using test::TempDir;

TEST(SQLiteDB, OpensReadOnlyOnlyWhatExistsAndCreatesReadWrite) {
    TempDir dir;
    const auto missing = (dir / "missing.db").string();
    // The first flag asks for read-only access, the second says that the path is a URI.
    const auto e = caught([&] { SQLiteDB db(missing, true, false); });
    EXPECT_EQ(e.errorCase(), SaylarkError::Case::cannotOpen);
    EXPECT_EQ(e.detail(), "unable to open database file");
    // The failed attempt must not leave an empty file behind, or the next open would seem to
    // succeed.
    EXPECT_FALSE(fs::exists(missing));

    SQLiteDB created(missing, false, false);
    EXPECT_NE(created.handle(), nullptr);
    EXPECT_EQ(created.path(), missing);
    created.exec("CREATE TABLE t(x)");
    // Checked after the first write, because SQLite may put off creating the file until it is
    // needed.
    EXPECT_TRUE(fs::exists(missing));
    created.close();
    created.close();  // a second close does nothing
    EXPECT_EQ(created.handle(), nullptr);
}

TEST(SQLiteDB, QueryBindsValuesAndHandsRowsOver) {
    SQLiteDB db(":memory:", false, false);
    db.exec("CREATE TABLE t(a, b, c); INSERT INTO t VALUES (1, 'one', NULL), (2, 'two', x'00');");

    std::vector<std::string> seen;
    // The values are bound in order to the three question marks. Row 1 passes the first condition
    // and fails the second. The third holds only if null() arrives as a real NULL, so a wrong
    // binding would leave no rows.
    db.query("SELECT b FROM t WHERE a >= ? AND b <> ? AND ? IS NULL ORDER BY a",
             {SQLValue::integer(1), SQLValue::text(std::string("one")), SQLValue::null()},
             [&](const SQLiteRow& r) { seen.push_back(r.text(0)); });
    EXPECT_EQ(seen, std::vector<std::string>{"two"});

    int calls = 0;
    // No rows means no call, and it is not an error.
    db.query("SELECT * FROM t WHERE a > 5", {}, [&](const SQLiteRow&) { ++calls; });
    EXPECT_EQ(calls, 0);
}

TEST(SQLiteDB, FailuresCarrySQLitesMessageAndLeaveTheConnectionUsable) {
    SQLiteDB db(":memory:", false, false);
    db.exec("CREATE TABLE t(a); INSERT INTO t VALUES (1), (2), (3);");

    struct Case {
        const char* name;
        std::string sql;
        std::string detail;
    };
    // Text without a statement compiles without an error, so SQLite's message is "not an error",
    // and the wrapper still has to fail. The last case compiles and fails only when run: the
    // lowest 64-bit integer has no positive counterpart. It is written as a subtraction because
    // 9223372036854775808 itself does not fit.
    const Case cases[] = {
        {"empty text compiles to nothing", "", "not an error"},
        {"comment only", "-- nothing", "not an error"},
        {"unknown table", "SELECT * FROM nope", "no such table: nope"},
        {"stepping fails", "SELECT abs(-9223372036854775807 - 1)", "integer overflow"},
    };
    for (const auto& c : cases) {
        const auto e = caught([&] { db.query(c.sql, {}, [](const SQLiteRow&) {}); });
        EXPECT_EQ(e.errorCase(), SaylarkError::Case::sqlite) << c.name;
        EXPECT_EQ(e.detail(), c.detail) << c.name;
    }
    const auto e = caught([&] { db.exec("INSERT INTO nope VALUES (1)"); });
    EXPECT_EQ(e.detail(), "no such table: nope");

    // A callback that fails on the second row stops the query there, and its
    // own error reaches the caller with the statement finalized.
    int completed = 0;
    // The callback throws in the middle of a result, so the statement has to be finalized while
    // the exception passes through.
    EXPECT_THROW(db.query("SELECT a FROM t ORDER BY a", {},
                          [&](const SQLiteRow& r) {
                              if (r.integer(0) == 2) throw std::runtime_error("stop");
                              ++completed;
                          }),
                 std::runtime_error);
    EXPECT_EQ(completed, 1);
    // SQLite lists the open statements of a connection; a null first one means that none is left.
    EXPECT_EQ(sqlite3_next_stmt(db.handle(), nullptr), nullptr);
    // The same connection then reads the whole table, so neither the failures nor the exception
    // left it stuck.
    int rows = 0;
    db.query("SELECT a FROM t", {}, [&](const SQLiteRow&) { ++rows; });
    EXPECT_EQ(rows, 3);
}

// The live row and its copy read alike.
TEST(SQLiteDB, RowReadersAndCopiedRowsFollowTheReadingRules) {
    SQLiteDB db(":memory:", false, false);
    // Columns: integer, text, blob; each row one situation.
    db.exec(
        "CREATE TABLE t(id, i, s, b);"
        "INSERT INTO t VALUES (1, NULL, NULL, NULL);"
        "INSERT INTO t VALUES (2, 7, 'plain', x'0102');"
        "INSERT INTO t VALUES (3, -1, CAST(x'61006263' AS TEXT), x'');"
        "INSERT INTO t VALUES (4, 0, CAST(x'41FF42E282' AS TEXT), '');"
        "INSERT INTO t VALUES (5, '12', '', x'00');"
        "INSERT INTO t VALUES (6, 3.9, 42, 'ab');");
    // What each reader has to return for one row; the fields follow the order of the checks below.
    struct Expect {
        std::int64_t integer;
        bool flag;
        std::optional<std::string> text;
        std::string textOrEmpty;
        std::optional<std::vector<std::uint8_t>> bytes;
    };
    // The table's columns have no type, so SQLite stores each value as given and any conversion
    // happens on reading: the text '12' gives 12, and 3.9 gives 3. Text and blobs differ when
    // empty: empty text stays an empty string, an empty blob counts as absent. In the fourth row
    // FF and the cut-off E2 82 become one replacement character each.
    const Expect expected[] = {
        {0, false, std::nullopt, "", std::nullopt},                    // NULL everywhere
        {7, true, "plain", "plain", std::vector<std::uint8_t>{1, 2}},  // ordinary values
        {-1, true, "a", "a", std::nullopt},                            // text cut at NUL, empty blob absent
        {0, false, "A\uFFFDB\uFFFD", "A\uFFFDB\uFFFD", std::nullopt},  // ill-formed UTF-8 repaired
        {12, true, "", "", std::vector<std::uint8_t>{0}},              // numeric text, one zero byte
        {3, true, "42", "42", std::vector<std::uint8_t>{'a', 'b'}},    // each read converts as SQLite does
    };
    // Generic, so the same checks run on a live row and on a copied one, which share the reader
    // names but not the type.
    const auto check = [&](const auto& r, std::size_t n, const char* reader) {
        const auto& x = expected[n];
        EXPECT_EQ(r.integer(0), x.integer) << reader << " row " << n;
        EXPECT_EQ(r.flag(0), x.flag) << reader << " row " << n;
        EXPECT_EQ(r.optionalText(1), x.text) << reader << " row " << n;
        EXPECT_EQ(r.text(1), x.textOrEmpty) << reader << " row " << n;
        EXPECT_EQ(r.optionalBytes(2), x.bytes) << reader << " row " << n;
    };
    using Kind = RawRows::Kind;
    // One kind per selected column, in the order of the SELECT. The readers used in the check have
    // to match these kinds.
    constexpr Kind kinds[] = {Kind::integer, Kind::text, Kind::bytes};
    RawRows copied(kinds, 2);  // room for fewer rows than come
    db.query("SELECT i, s, b FROM t ORDER BY id", {}, [&](const SQLiteRow& r) {
        // The size before the append is the number of the current row. The assertion leaves only
        // this callback, which is enough to keep check from reading past the expected values.
        ASSERT_LT(copied.size(), std::size(expected));
        check(r, copied.size(), "live");
        copied.append(r);
    });
    ASSERT_EQ(copied.size(), std::size(expected));
    // Runs after the query has ended, so the copies cannot depend on SQLite's buffers, which are
    // gone by now.
    for (std::size_t n = 0; n < copied.size(); ++n) check(copied[n], n, "copied");

    // Cleared rows keep nothing of the old ones.
    copied.clear();
    EXPECT_TRUE(copied.empty());
    db.query("SELECT i, s, b FROM t WHERE id = 2", {}, [&](const SQLiteRow& r) { copied.append(r); });
    ASSERT_EQ(copied.size(), 1u);
    // The row now sits at index 0 but is the one with id 2, whose expected values are at index 1.
    check(copied[0], 1, "copied again");
}

TEST(SQLiteDB, TextReadersRepairIllFormedUTF8ByMaximalSubparts) {
    SQLiteDB db(":memory:", false, false);
    // The replacement character, which stands for one unreadable piece of the input.
    const std::string R = "\uFFFD";
    // A cut-off sequence that began correctly counts as one piece: E2 82 gives one mark. In E0 80
    // 80 the second byte can never follow E0, so the lead stands alone and so does each byte after
    // it, three marks in total. The last input is split into two literals because the hex escape
    // would otherwise take in the b.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"caf\xC3\xA9 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xF0\x9F\x98\x80"},  // well-formed, 2 and 4 bytes
        {"\x80", R},                                                       // lone continuation
        {"\xC0\xAF", R + R},                                               // overlong lead never valid
        {"\xE0\x80\x80", R + R + R},                                       // overlong 3-byte form
        {"\xED\xA0\x80", R + R + R},                                       // surrogate
        {"\xF4\x90\x80\x80", R + R + R + R},                               // above U+10FFFF
        {"\xE2\x82", R},                                                   // truncated at the end
        {"\xE2\x82x", R + "x"},                                            // truncated before ASCII
        {"\xF0\x9F\x98", R},                                               // truncated 4-byte form
        {"a\xFF"
         "b",
         "a" + R + "b"},
    };
    for (const auto& [in, out] : cases) {
        std::string hex;
        // Writes each byte as two hex digits, high half first: C3 becomes "C3". The bytes reach
        // SQLite through a blob literal, since the ill-formed ones could not be relied on inside
        // plain SQL text. The unsigned type keeps the shift from giving a negative index.
        for (unsigned char c : in) hex += "0123456789ABCDEF"[c >> 4], hex += "0123456789ABCDEF"[c & 0xF];
        std::optional<std::string> read;
        db.query("SELECT CAST(x'" + hex + "' AS TEXT)", {}, [&](const SQLiteRow& r) { read = r.optionalText(0); });
        EXPECT_EQ(read, out) << testing::PrintToString(in);
    }
}

TEST(SQLiteDB, ColumnsOfATable) {
    SQLiteDB db(":memory:", false, false);
    // The second table's name contains a quotation mark, doubled here as SQL requires.
    db.exec(
        "CREATE TABLE message(ROWID INTEGER PRIMARY KEY, guid TEXT, date INTEGER);"
        "CREATE TABLE \"odd\"\"name\"(x);");
    EXPECT_EQ(db.columns("message"), (ColumnSet{"ROWID", "guid", "date"}));
    // The name is passed as it is, so columns has to do the quoting itself.
    EXPECT_EQ(db.columns("odd\"name"), ColumnSet{"x"});
    // An unknown table gives an empty set, not an error, so callers can test for optional tables
    // this way.
    EXPECT_TRUE(db.columns("attachment").empty());
}

TEST(SQLiteDB, FileURIEscapesEveryCharacterThatCouldChangeItsMeaning) {
    EXPECT_EQ(SQLiteDB::fileURI("/a/b.db", "mode=ro"), "file:///a/b.db?mode=ro");
    // A bare ? would start the parameters and a bare # would end the path. The percent sign is
    // escaped as well, because %41 would otherwise be decoded to the letter A: it becomes %2541.
    EXPECT_EQ(SQLiteDB::fileURI("/x y/a?mode=rw#f%41&z.db", "mode=ro"),
              "file:///x%20y/a%3Fmode%3Drw%23f%2541%26z.db?mode=ro");
    // The empty host part has to stay in front of the path; without it, "server" would be read as
    // a host name.
    EXPECT_EQ(SQLiteDB::fileURI("//server/db", "mode=ro"), "file:////server/db?mode=ro");
    // Bytes outside ASCII are escaped one by one, and an empty parameter text adds no question
    // mark.
    EXPECT_EQ(SQLiteDB::fileURI("/caf\xC3\xA9", ""), "file:///caf%C3%A9");

    // The URI of an awkward name opens exactly that file, read-only.
    TempDir dir;
    // If the ? were left as it is, the path would end at "a" and the name itself would ask for a
    // file to be created.
    const fs::path awkward = dir / "a?mode=rwc#x%41 b.db";
    test::runSQL(awkward, "CREATE TABLE marker(v); INSERT INTO marker VALUES ('awkward');");
    SQLiteDB db(SQLiteDB::fileURI(awkward, "mode=ro"), true, true);
    std::string marker;
    db.query("SELECT v FROM marker", {}, [&](const SQLiteRow& r) { marker = r.text(0); });
    EXPECT_EQ(marker, "awkward");
    // The requested mode=ro applies, not the mode written in the file's name.
    EXPECT_EQ(caught([&] { db.exec("INSERT INTO marker VALUES ('changed')"); }).detail(),
              "attempt to write a readonly database");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
        << "no other file may be created by the URI";
}

TEST(SQLiteDB, ConnectionsAreDefensive) {
    SQLiteDB db(":memory:", false, false);
    db.exec("CREATE TABLE t(x)");
    // Defensive mode: the schema table cannot be made writable.
    db.exec("PRAGMA writable_schema = ON");
    const auto e = caught([&] { db.exec("UPDATE sqlite_master SET sql = 'CREATE TABLE t(y)'"); });
    EXPECT_EQ(e.errorCase(), SaylarkError::Case::sqlite);
    int trusted = -1;
    db.query("PRAGMA trusted_schema", {}, [&](const SQLiteRow& r) { trusted = int(r.integer(0)); });
    EXPECT_EQ(trusted, 0);
}

// The folders of the files this process has open that SQLite made for its
// own use (they are unlinked at once, so only their descriptors show them).
std::vector<fs::path> sqliteTemporaryFolders() {
    std::vector<fs::path> folders;
    // On Linux each entry here is a link to one open file, and its target still shows the folder
    // after the file has been unlinked.
    for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        // Takes an error code because a descriptor can close between listing and reading; such an
        // entry is passed over.
        const std::string target = fs::read_symlink(fd.path(), error).string();
        // SQLite starts the names of its temporary files with this prefix. The note that Linux
        // adds for a deleted file comes after the name, so the parent folder is not affected.
        if (!error && target.find("etilqs_") != std::string::npos) folders.push_back(fs::path(target).parent_path());
    }
    return folders;
}

TEST(SQLiteDB, ASortTooLargeForMemorySpillsIntoThePrivateFolder) {
    SQLiteDB db(":memory:", false, false);
    // 60000 rows of more than 200 characters make about 12 MB, far more than a cache of 16 pages
    // holds. Multiplying by 7919, which shares no factor with 60000, gives distinct numbers in
    // scattered order, so there is real sorting to do.
    db.exec(
        "PRAGMA temp_store = FILE; PRAGMA cache_size = 16;"
        "CREATE TABLE t(x); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60000) "
        "INSERT INTO t SELECT printf('%.200c%d', 'x', (i * 7919) % 60000) FROM n;");
    std::vector<fs::path> seen;
    bool first = true;
    db.query("SELECT x FROM t ORDER BY x", {}, [&](const SQLiteRow&) {
        // Looks during the first row, while the running statement still holds its files open. Once
        // the query returns they are closed and nothing would be found. One look is enough, as
        // listing the descriptors for each row would be slow.
        if (std::exchange(first, false)) seen = sqliteTemporaryFolders();
    });
    // Guards the loop below, which would pass without checking anything if no file had been seen.
    ASSERT_FALSE(seen.empty()) << "the sort did not spill: the test shows nothing";
    const fs::path privateFolder = PrivateTempDir::namedFolder("sqlite-temporary");
    for (const fs::path& folder : seen) EXPECT_EQ(folder, privateFolder);
    // Only the owner may read, write or enter the folder, since the spilled rows are message
    // content in ordinary use.
    EXPECT_EQ(fs::status(privateFolder).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST(SQLiteDB, SnapshotCopiesRowsThatAreOnlyInTheLog) {
    TempDir dir;
    const fs::path live = dir / "live.db";
    test::runSQL(live, "CREATE TABLE t(x); INSERT INTO t VALUES (1);");
    test::appendInLog(live, {"INSERT INTO t VALUES (2)", "INSERT INTO t VALUES (3)"});
    // Confirms the starting point: the two later rows must still be in the log, or the test would
    // prove nothing about it.
    ASSERT_GT(fs::file_size(fs::path(live.string() + "-wal")), 0u);

    SQLiteDB source(SQLiteDB::fileURI(live, "mode=ro"), true, true);
    source.snapshot((dir / "copy.db").string());
    // The source is closed before the copy is opened, so the copy has to be complete by itself.
    source.close();
    SQLiteDB copy((dir / "copy.db").string(), true, false);
    std::int64_t sum = 0;
    copy.query("SELECT sum(x) FROM t", {}, [&](const SQLiteRow& r) { sum = r.integer(0); });
    // 1 + 2 + 3. A copy of the main file alone would give 1.
    EXPECT_EQ(sum, 6);
}

TEST(SQLiteDB, SnapshotWaitsForABusySourceWithinItsLimit) {
    TempDir dir;
    const fs::path live = dir / "live.db";
    test::runSQL(live, "CREATE TABLE t(x); INSERT INTO t VALUES (1);");
    // Holds the source locked until release is called, through the first attempt and the start of
    // the second.
    test::LockedDatabase lock(live);
    SQLiteDB source(SQLiteDB::fileURI(live, "mode=ro"), true, true);

    // Still locked when the limit runs out: the busy result is reported.
    const auto e = caught([&] { source.snapshot((dir / "gave-up.db").string(), std::chrono::milliseconds(200)); });
    EXPECT_EQ(e.errorCase(), SaylarkError::Case::sqlite);
    // 5 is SQLite's code for a busy database.
    EXPECT_EQ(e.detail(), "snapshot step 5");

    // Freed while waiting: the copy completes.
    std::thread unlock([&] {
        // Long enough for the second snapshot to meet the lock, and far below its limit of 20
        // seconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        lock.release();
    });
    // The macro also catches an exception, so the join below is reached either way. Destroying a
    // thread that has not been joined would end the whole test program.
    EXPECT_NO_THROW(source.snapshot((dir / "copy.db").string(), std::chrono::seconds(20)));
    unlock.join();
}

TEST(SQLiteDB, SnapshotOfASourceThatIsNoDatabaseFailsWithTheStepCode) {
    TempDir dir;
    const fs::path live = dir / "live.db";
    // Two pages' worth of a letter: the size is plausible, but the header is not SQLite's.
    test::writeBytes(live, std::vector<unsigned char>(8192, 'x'));
    // Opening succeeds, because SQLite does not read the header until the file is first used. The
    // error therefore belongs to the copying step.
    SQLiteDB source(live.string(), true, false);
    const auto e = caught([&] { source.snapshot((dir / "copy.db").string()); });
    EXPECT_EQ(e.errorCase(), SaylarkError::Case::sqlite);
    EXPECT_EQ(e.detail(), "snapshot step " + std::to_string(SQLITE_NOTADB));
}

}  // namespace
}  // namespace saylark
