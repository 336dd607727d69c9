/*
 * Runs the saylark-dev tool as a child process on a tiny SQLite database and checks its exit
 * status and exact output. Each test first builds the database with makeDatabase in a temporary
 * folder, then passes its path to dev inside a shell-quoted argument string. The expected JSON is
 * compared as text, so key order and number format are part of what is checked.
 */
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include "support/TestSupport.hpp"

namespace {

// The status is the exit code, or -1 when the tool could not be started through a pipe or did not
// exit normally.
struct DevRun {
    int status;
    std::string out;
};

// Runs saylark-dev with arguments (already shell-quoted), capturing stdout.
DevRun dev(const std::string& arguments) {
    const char* tool = std::getenv("SAYLARK_DEV");
    // Without SAYLARK_DEV the shell looks for the tool on the PATH. Error output is dropped, so
    // out holds standard output alone.
    std::string command = std::string(tool ? tool : "saylark-dev") + " " + arguments + " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return {-1, {}};
    std::string out;
    char buffer[4096];
    // Reads to the end before pclose, since a child with much output would otherwise block or be
    // cut off. The buffer has no terminating zero, so n gives the length.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// The tables have only basic columns, with none for edits, item types or audio, so the tool has to
// supply defaults. The second message has neither text nor body.
void makeDatabase(const std::filesystem::path& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    const char* sql =
        "CREATE TABLE handle(ROWID INTEGER PRIMARY KEY, id TEXT, service TEXT);"
        "CREATE TABLE chat(ROWID INTEGER PRIMARY KEY, chat_identifier TEXT, service_name TEXT, display_name TEXT);"
        "CREATE TABLE message(ROWID INTEGER PRIMARY KEY, guid TEXT, text TEXT, attributedBody BLOB, date INTEGER,"
        " handle_id INTEGER);"
        "CREATE TABLE chat_message_join(chat_id INTEGER, message_id INTEGER);"
        "CREATE TABLE chat_handle_join(chat_id INTEGER, handle_id INTEGER);"
        "INSERT INTO handle VALUES (1, '+15551234567', 'SMS');"
        "INSERT INTO chat VALUES (1, '+15551234567', 'SMS', '');"
        "INSERT INTO chat_handle_join VALUES (1, 1);"
        "INSERT INTO message VALUES (1, 'm1', 'hi', x'0a0b', 600000000, 1), (2, 'm2', NULL, NULL, 600000100, 1);"
        "INSERT INTO chat_message_join VALUES (1, 1), (1, 2);";
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST(PeopleAndRowsCommands, PrintJSONLines) {
    saylark::test::TempDir dir;
    const auto db = dir / "chat.db";
    makeDatabase(db);

    const DevRun people = dev("people '" + db.string() + "'");
    EXPECT_EQ(people.status, 0);
    // The chat has no display name, so the formatted number serves as the name and isNamed is
    // false. The id drops the leading +1.
    EXPECT_EQ(people.out,
              "{\"id\":\"p:5551234567\",\"name\":\"+1 (555) 123-4567\",\"isNamed\":false,\"isGroup\":false,"
              "\"memberNames\":{\"+15551234567\":\"+1 (555) 123-4567\"},"
              "\"handles\":[{\"address\":\"+15551234567\",\"service\":\"SMS\"}],\"chatIDs\":[1],"
              "\"messageCount\":2,\"first\":600000000.0,\"last\":600000100.0}\n");

    // Chat 1 is given twice on purpose: its messages and handle are printed once, but chatCount is
    // 2. The body appears in hex, and the second message omits text and body because both are
    // NULL.
    const DevRun rows = dev("rows '" + db.string() + "' --chats 1,1");
    EXPECT_EQ(rows.status, 0);
    EXPECT_EQ(rows.out,
              "{\"type\":\"message\",\"rowID\":1,\"guid\":\"m1\",\"text\":\"hi\",\"body\":\"0a0b\",\"date\":600000000,"
              "\"dateEdited\":0,\"dateRetracted\":0,\"isFromMe\":false,\"handleID\":1,\"associatedType\":0,"
              "\"itemType\":0,\"groupActionType\":0,\"isAudio\":false}\n"
              "{\"type\":\"message\",\"rowID\":2,\"guid\":\"m2\",\"date\":600000100,"
              "\"dateEdited\":0,\"dateRetracted\":0,\"isFromMe\":false,\"handleID\":1,\"associatedType\":0,"
              "\"itemType\":0,\"groupActionType\":0,\"isAudio\":false}\n"
              "{\"type\":\"handle\",\"rowID\":1,\"address\":\"+15551234567\",\"service\":\"SMS\"}\n"
              "{\"type\":\"thread\",\"chatCount\":2}\n");
}

TEST(PeopleAndRowsCommands, RejectBadArgumentsAndBadInput) {
    saylark::test::TempDir dir;
    const auto db = dir / "chat.db";
    makeDatabase(db);
    // Status 2 is for arguments that cannot be used, 1 for input that cannot be read. The long
    // chat number does not fit in 64 bits and must be refused, not wrapped or clipped. The last
    // case passes a folder as the database.
    const std::pair<std::string, int> cases[] = {
        {"people", 2},
        {"rows '" + db.string() + "'", 2},
        {"rows '" + db.string() + "' --chats 1,,2", 2},
        {"rows '" + db.string() + "' --chats x", 2},
        {"rows '" + db.string() + "' --chats 99999999999999999999", 2},
        {"people '" + (dir / "none.db").string() + "'", 1},
        {"people '" + dir.path().string() + "'", 1},
    };
    for (const auto& [arguments, status] : cases) EXPECT_EQ(dev(arguments).status, status) << arguments;
}

}  // namespace
