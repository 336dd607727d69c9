// The reader end to end on databases of every schema generation, each with
// and without a write-ahead log, made by make-db: opening, the people list
// with and without an address book, the search, and the raw rows of every
// chat against what the generator's manifest says it wrote.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include <sqlite3.h>

#include "SaylarkCore/archive/DisplayHelpers.hpp"
#include "SaylarkCore/messages/AppleTime.hpp"
#include "SaylarkCore/messages/MessagesDatabase.hpp"
#include "SaylarkCore/messages/TypedStream.hpp"
#include "support/GeneratedDatabase.hpp"
#include "support/TestSupport.hpp"
#include "makedb/Schema.hpp"

namespace saylark {
namespace {

using test::GeneratedDatabase;
using test::GeneratedPerson;

// The database every case of this file reads: small, but with every person
// and chat shape the generator makes.
constexpr std::uint64_t kSeed = 11;
constexpr std::int64_t kRows = 700;

bool isReactionType(std::int64_t type) {
    return type == 1000 || (type >= 2000 && type <= 2007) || (type >= 3000 && type <= 3007);
}

std::set<std::int64_t> asSet(const std::vector<std::int64_t>& v) { return {v.begin(), v.end()}; }

// The first word of a name: how unnamed groups are named after their members.
std::string firstWord(const std::string& name) { return name.substr(0, name.find(' ')); }

const PersonSummary* entryWithID(const std::vector<PersonSummary>& people, const std::string& id) {
    for (const auto& p : people)
        if (p.id == id) return &p;
    return nullptr;
}

// Messages the people list counts in a chat: every row but the reactions.
std::int64_t countedRows(const GeneratedDatabase& db, std::int64_t chat) {
    const auto& c = db.chat(chat)->counts;
    return c["rows"] - c["reactionRows"];
}

class GeneratedReader : public testing::TestWithParam<std::tuple<std::string, bool>> {
protected:
    test::GenerateSettings settings() const { return {std::get<0>(GetParam()), kSeed, kRows, std::get<1>(GetParam())}; }
};

// The column names of a table of the generated file itself, read with
// plain SQLite rather than through the reader.
std::set<std::string> columnsOf(const std::filesystem::path& database, const std::string& table) {
    std::set<std::string> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        const std::string sql = "SELECT name FROM pragma_table_info('" + table + "')";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK)
            while (sqlite3_step(stmt) == SQLITE_ROW)
                out.insert(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return out;
}

TEST_P(GeneratedReader, OpensTheSnapshotWithTheGenerationsColumns) {
    SAYLARK_REQUIRE_GENERATED(gen, settings());
    MessagesDatabase db(gen.database, SourceKind::databaseFile);
    EXPECT_EQ(db.originalURL(), gen.database);
    EXPECT_EQ(std::set<std::string>(db.messageColumns().begin(), db.messageColumns().end()),
              columnsOf(gen.database, "message"));
    EXPECT_EQ(std::set<std::string>(db.attachmentColumns().begin(), db.attachmentColumns().end()),
              columnsOf(gen.database, "attachment"));
    std::size_t handles = 0;
    for (const auto& p : gen.people) handles += p.handles.size();
    EXPECT_EQ(db.readHandles().size(), handles);
}

TEST_P(GeneratedReader, PeopleWithoutAnAddressBookAreMergedByHandleKey) {
    SAYLARK_REQUIRE_GENERATED(gen, settings());
    MessagesDatabase db(gen.database, SourceKind::databaseFile);
    const auto people = db.listPeople();

    // Expected entries: one per handle key with counted messages, covering
    // the chats of all handles with that key.
    std::map<std::string, std::set<std::int64_t>> chatsByKey;
    std::map<std::string, std::int64_t> countByKey;
    for (const GeneratedPerson& p : gen.people) {
        ASSERT_EQ(p.handles.size(), p.chats.size()) << p.name;  // one direct chat per handle
        for (std::size_t i = 0; i < p.handles.size(); ++i) {
            const std::int64_t n = countedRows(gen, p.chats[i]);
            if (n == 0) continue;
            const std::string key = MessagesDatabase::handleKey(p.handles[i].id);
            chatsByKey[key].insert(p.chats[i]);
            countByKey[key] += n;
        }
    }
    std::size_t groups = 0;
    for (const auto& c : gen.chats) groups += c.isGroup && countedRows(gen, c.rowid) > 0;
    EXPECT_EQ(people.size(), chatsByKey.size() + groups);

    for (const auto& [key, chats] : chatsByKey) {
        const PersonSummary* e = entryWithID(people, key);
        ASSERT_NE(e, nullptr) << key;
        EXPECT_FALSE(e->isGroup);
        EXPECT_FALSE(e->isNamed);
        EXPECT_EQ(asSet(e->chatIDs), chats) << key;
        EXPECT_EQ(e->messageCount, countByKey[key]) << key;
        EXPECT_EQ(e->name, displayHandle(e->handles.front().address));
        // The dates span the counted rows of those chats.
        std::int64_t low = INT64_MAX, high = INT64_MIN;
        for (const RawMessage& m : db.readThread({chats.begin(), chats.end()}).messages)
            if (m.associatedType == 0) low = std::min(low, m.date), high = std::max(high, m.date);
        EXPECT_EQ(e->first, AppleTime::date(low)) << key;
        EXPECT_EQ(e->last, AppleTime::date(high)) << key;
    }

    // The first person's number over iMessage, written with brackets, and over
    // SMS as eleven bare digits: one entry with both handles and both chats.
    const GeneratedPerson& many = gen.people.front();
    ASSERT_GE(many.handles.size(), 3U);
    const PersonSummary* number = entryWithID(people, MessagesDatabase::handleKey(many.handles[0].id));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->handles.size(), 2U);
    EXPECT_EQ(number->services().size(), 2U);
    EXPECT_EQ(number->name, "+1 (" + many.handles[0].id.substr(2, 3) + ") " + many.handles[0].id.substr(5, 3) + "-" +
                                many.handles[0].id.substr(8));
    // Its e-mail address, unknown without an address book, stays apart.
    EXPECT_NE(entryWithID(people, "e:" + many.handles[2].id), nullptr);

    // Most messages first.
    for (std::size_t i = 1; i < people.size(); ++i) EXPECT_GE(people[i - 1].messageCount, people[i].messageCount);
}

TEST_P(GeneratedReader, AnAddressBookMakesOneEntryPerPersonAndNamesTheGroups) {
    SAYLARK_REQUIRE_GENERATED(gen, settings());
    MessagesDatabase db(gen.database, SourceKind::databaseFile);
    const auto people = db.listPeople(test::addressBookOf(gen));

    for (std::size_t i = 0; i < gen.people.size(); ++i) {
        const GeneratedPerson& p = gen.people[i];
        std::set<std::int64_t> chats;
        std::int64_t count = 0;
        for (auto c : p.chats)
            if (const std::int64_t n = countedRows(gen, c); n > 0) chats.insert(c), count += n;
        const PersonSummary* e = entryWithID(people, "c:person-" + std::to_string(i));
        if (chats.empty()) {
            EXPECT_EQ(e, nullptr) << p.name;
            continue;
        }
        ASSERT_NE(e, nullptr) << p.name;
        EXPECT_EQ(e->name, p.name);
        EXPECT_TRUE(e->isNamed);
        EXPECT_EQ(asSet(e->chatIDs), chats) << p.name;
        EXPECT_EQ(e->messageCount, count) << p.name;
        EXPECT_EQ(e->imageData, (Bytes{static_cast<std::uint8_t>(i), 0xFF}));
    }

    bool sawNamed = false, sawUnnamed = false;
    for (const auto& c : gen.chats) {
        if (!c.isGroup || countedRows(gen, c.rowid) == 0) continue;
        const PersonSummary* e = entryWithID(people, "g:" + std::to_string(c.rowid));
        ASSERT_NE(e, nullptr) << c.guid;
        EXPECT_TRUE(e->isGroup);
        EXPECT_EQ(e->chatIDs, std::vector<std::int64_t>{c.rowid});
        EXPECT_EQ(e->messageCount, countedRows(gen, c.rowid));
        EXPECT_FALSE(e->imageData);
        std::vector<std::string> addresses, firstNames;
        for (auto h : c.members) {
            addresses.push_back(gen.address(h));
            for (const auto& p : gen.people)
                for (const auto& ph : p.handles)
                    if (ph.rowid == h) firstNames.push_back(firstWord(p.name));
        }
        EXPECT_EQ(e->addresses(), addresses) << c.guid;
        for (const auto& a : addresses) EXPECT_TRUE(e->memberNames.contains(a)) << a;
        if (!c.displayName.empty()) {
            sawNamed = true;
            EXPECT_TRUE(e->isNamed);
            EXPECT_EQ(e->name, c.displayName);
        } else {
            sawUnnamed = true;
            EXPECT_FALSE(e->isNamed);
            EXPECT_EQ(e->name, MessagesDatabase::groupName(firstNames)) << c.guid;
        }
    }
    // The generator names the first group and leaves the second unnamed,
    // where the generation can hold a group's name.
    EXPECT_TRUE(sawUnnamed);
    EXPECT_EQ(sawNamed, columnsOf(gen.database, "chat").contains("display_name"));
}

TEST_P(GeneratedReader, SearchFindsPeopleByNameAndByNumberHoweverWritten) {
    SAYLARK_REQUIRE_GENERATED(gen, settings());
    MessagesDatabase db(gen.database, SourceKind::databaseFile);
    const auto people = db.listPeople(test::addressBookOf(gen));
    const GeneratedPerson& many = gen.people.front();
    const std::string id = "c:person-0";

    const auto byName = MessagesDatabase::search(people, "  " + many.name + "\n");
    ASSERT_FALSE(byName.empty());
    EXPECT_EQ(byName.front().id, id);

    // "+14155550123" typed as "415-555-0123" and as "1 (415) 555 0123".
    const std::string& n = many.handles[0].id;
    for (const std::string& typed : {n.substr(2, 3) + "-" + n.substr(5, 3) + "-" + n.substr(8),
                                     "1 (" + n.substr(2, 3) + ") " + n.substr(5, 3) + " " + n.substr(8)}) {
        const auto match = MessagesDatabase::bestMatch(people, typed);
        ASSERT_TRUE(match) << typed;
        EXPECT_EQ(match->id, id) << typed;
    }
    // The e-mail address in capitals.
    std::string mail = many.handles[2].id;
    std::transform(mail.begin(), mail.end(), mail.begin(), [](unsigned char c) { return std::toupper(c); });
    const auto byMail = MessagesDatabase::bestMatch(people, mail);
    ASSERT_TRUE(byMail);
    EXPECT_EQ(byMail->id, id);

    // A named group by its exact name, in other letter case.
    for (const auto& c : gen.chats) {
        if (!c.isGroup || c.displayName.empty() || countedRows(gen, c.rowid) == 0) continue;
        std::string lower = c.displayName;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
        const auto match = MessagesDatabase::bestMatch(people, lower);
        ASSERT_TRUE(match) << c.displayName;
        EXPECT_EQ(match->id, "g:" + std::to_string(c.rowid));
    }
}

TEST_P(GeneratedReader, ReadThreadGivesEveryRowOfTheChatsAsWritten) {
    SAYLARK_REQUIRE_GENERATED(gen, settings());
    MessagesDatabase db(gen.database, SourceKind::databaseFile);
    const Date earliest = Date::fromReference(0);                 // 2001
    const Date latest = Date::fromReference(30.0 * 365 * 86400);  // 2031
    std::size_t bodiesChecked = 0;
    for (const auto& chat : gen.chats) {
        SCOPED_TRACE(chat.guid);
        const RawThread thread = db.readThread({chat.rowid});
        const auto& counts = chat.counts;
        EXPECT_EQ(thread.chatCount, 1);
        ASSERT_EQ(static_cast<std::int64_t>(thread.messages.size()), counts["rows"]);

        std::int64_t reactionRows = 0, fromColumn = 0, fromBody = 0, shown = 0, hidden = 0;
        for (std::size_t i = 0; i < thread.messages.size(); ++i) {
            const RawMessage& m = thread.messages[i];
            // Times: every row dated, in the generation's unit, in date order.
            ASSERT_NE(m.date, 0);
            EXPECT_EQ(m.date > 100'000'000'000 || m.date < -100'000'000'000, gen.nanoseconds) << m.date;
            const auto date = AppleTime::date(m.date);
            ASSERT_TRUE(date);
            EXPECT_GT(date->secondsSinceReferenceDate, earliest.secondsSinceReferenceDate);
            EXPECT_LT(date->secondsSinceReferenceDate, latest.secondsSinceReferenceDate);
            if (i > 0) {
                EXPECT_LE(thread.messages[i - 1].date, m.date);
            }

            const auto it = thread.attachments.find(m.rowID);
            if (isReactionType(m.associatedType)) {
                ++reactionRows;
                continue;
            }
            if (it != thread.attachments.end())
                for (const auto& a : it->second) {
                    if (a.hidden) ++hidden;
                    else if (!a.filename || !a.filename->ends_with(".pluginPayloadAttachment")) ++shown;
                }
            // Texts: from the column, else from the body; where both are
            // stored they must say the same.
            const std::string column = TypedStream::clean(m.text.value_or(""));
            std::optional<std::string> decoded;
            if (m.body) {
                const auto d = TypedStream::decode(*m.body);
                ASSERT_TRUE(d) << "an undecodable body in row " << m.rowID;
                decoded = d->text;
            }
            if (m.text && decoded) {
                EXPECT_EQ(*decoded, *m.text) << "row " << m.rowID;
                ++bodiesChecked;
            }
            if (!column.empty()) ++fromColumn;
            else if (decoded && !TypedStream::clean(*decoded).empty()) ++fromBody;
        }
        EXPECT_EQ(reactionRows, counts["reactionRows"]);
        EXPECT_EQ(fromColumn, counts["textFromColumn"]);
        EXPECT_EQ(fromBody, counts["textFromBody"]);
        EXPECT_EQ(shown, counts["attachments"]);
        EXPECT_EQ(hidden, counts["attachmentsHidden"]);
    }
    if (db.messageColumns().contains("attributedBody")) {
        EXPECT_GT(bodiesChecked, 0U);
    }

    // All chats of the first person at once: every row once, in date order.
    const GeneratedPerson& many = gen.people.front();
    std::vector<std::int64_t> twice = many.chats;
    twice.push_back(many.chats.front());
    const RawThread all = db.readThread(twice);
    EXPECT_EQ(all.chatCount, static_cast<std::int64_t>(twice.size()));
    EXPECT_EQ(static_cast<std::int64_t>(all.messages.size()), gen.countsOf(many.chats)["rows"]);
    EXPECT_TRUE(std::is_sorted(all.messages.begin(), all.messages.end(),
                               [](const RawMessage& a, const RawMessage& b) { return a.date < b.date; }));
}

TEST_P(GeneratedReader, RowsLeftInTheLogAreRead) {
    SAYLARK_REQUIRE_GENERATED(gen, settings());
    const std::int64_t inLog = [&] {
        std::int64_t n = 0;
        for (const auto& c : gen.chats) n += c.counts["walRows"];
        return n;
    }();
    EXPECT_EQ(inLog > 0, gen.wal);
    if (!gen.wal) return;
    std::error_code ec;
    ASSERT_TRUE(std::filesystem::exists(gen.database.string() + "-wal", ec)) << "the generator left no log";
    MessagesDatabase db(gen.database, SourceKind::databaseFile);
    std::int64_t rows = 0;
    for (const auto& c : gen.chats) rows += static_cast<std::int64_t>(db.readThread({c.rowid}).messages.size());
    EXPECT_EQ(rows, gen.messages);
}

std::string caseName(const testing::TestParamInfo<std::tuple<std::string, bool>>& info) {
    return std::get<0>(info.param) + (std::get<1>(info.param) ? "_wal" : "");
}

INSTANTIATE_TEST_SUITE_P(Generations, GeneratedReader,
                         testing::Combine(testing::ValuesIn(test::kSchemaGenerations), testing::Bool()), caseName);

// The list above must follow make-db's schemas: a new generation is tested too.
TEST(GeneratedReaderSchemas, EveryGenerationOfTheGeneratorIsListed) {
    EXPECT_EQ(test::kSchemaGenerations, makedb::schemaNames());
}

}  // namespace
}  // namespace saylark
