/*
 * Each test writes a small chat database into a temporary folder, lists its people and compares
 * ids, names, counts and times with hand-worked values. Rows run from the SQL text built by the
 * row helpers through listOf, which opens the file and calls listPeople, to ids for the order and
 * entry for one person. The row strings refer to each other by number, so a chat, its members and
 * its messages have to agree on the ids used. The cases cover merging, address book names, time
 * units per schema, sort order, a missing column and the cleaning of shown text.
 */
#include <gtest/gtest.h>

#include "MessagesTestDB.hpp"
#include "SaylarkCore/base/SaylarkError.hpp"
#include "SaylarkCore/messages/MessagesDatabase.hpp"
#include "support/TestSupport.hpp"

namespace saylark {
namespace {

using test::chatRow;
using test::handleRow;
using test::memberRow;
using test::messageRow;
using test::TempDir;

// Nanoseconds in one second. A row that stores 600000000 * kNano is expected back as
// Date{600000000}.
constexpr std::int64_t kNano = 1'000'000'000;

// Finds an entry by its id, so that a check does not depend on the sort order. The result refers
// into the vector passed in, which must outlive it. A missing id marks the test as failed but does
// not stop it.
const PersonSummary& entry(const std::vector<PersonSummary>& people, const std::string& id) {
    for (const auto& p : people)
        if (p.id == id) return p;
    ADD_FAILURE() << "no entry " << id;
    // Static, because the function returns a reference and a plain local would be gone by the time
    // the caller reads it. The later checks then compare against an empty person instead of
    // crashing.
    static const PersonSummary none;
    return none;
}

// Keeps the list's own order, so comparing the result checks the sorting as well as which entries
// exist.
std::vector<std::string> ids(const std::vector<PersonSummary>& people) {
    std::vector<std::string> out;
    for (const auto& p : people) out.push_back(p.id);
    return out;
}

// Without a resolver, names come from the addresses and chat titles alone.
std::vector<PersonSummary> listOf(std::string_view schema, const std::vector<std::string>& rows,
                                  const ContactResolver& resolve = {}) {
    // Declared before the database object, so it is destroyed after it: the connection goes first,
    // then the folder. The list is returned by value and can be used once both are gone.
    TempDir dir;
    test::makeDatabase(dir / "chat.db", schema, rows);
    MessagesDatabase db(dir / "chat.db", SourceInfo::Kind::databaseFile);
    return db.listPeople(resolve);
}

// Ten chats, each one situation, reduced to six entries: chats 1 and 2 become one, and 5, 9 and 10
// are left out.
TEST(PeopleList, MergesOnePersonsChatsAndSkipsWhatCannotBePlaced) {
    // The statements run as one script, so each UPDATE has to follow the message it turns into a
    // reaction. The numbers link the rows: messageRow(4, 2, 2, ...) is message 4 in chat 2 from
    // handle 2, and a handle of 0 stands for no sender row. Small times such as 5 sit beside
    // nanosecond values on purpose, to show that both scales can be read from one table.
    const std::vector<std::string> rows = {
        handleRow(1, "+15551234567", "iMessage"),
        handleRow(2, "5551234567", "SMS"),
        handleRow(3, "Ann@Example.com", "iMessage"),
        handleRow(4, "Support Team", "iMessage"),
        // 1 and 2: one number over two services.
        chatRow(1, "+15551234567", "iMessage", ""),
        memberRow(1, 1),
        messageRow(1, 1, 1, 600000000 * kNano, "a"),
        messageRow(2, 1, 1, 600000300 * kNano, "b"),
        messageRow(3, 1, 1, 600000400 * kNano, "Loved \"a\""),
        "UPDATE message SET associated_message_type = 2000, associated_message_guid = 'p:0/msg-guid-1' WHERE ROWID = 3",
        chatRow(2, "5551234567", "SMS", ""),
        memberRow(2, 2),
        messageRow(4, 2, 2, 599000000 * kNano, "c"),
        messageRow(5, 2, 2, 600000200 * kNano, "d", true),
        // 3: an e-mail address; 4: an address that is neither.
        chatRow(3, "Ann@Example.com", "iMessage", ""),
        memberRow(3, 3),
        messageRow(6, 3, 3, 0, "no time"),
        messageRow(7, 3, 3, 610000000 * kNano, "e"),
        chatRow(4, "Support Team", "iMessage", ""),
        memberRow(4, 4),
        messageRow(8, 4, 4, 5, "seconds"),
        // 5: no members and a group identifier: skipped. 6: no members, an address.
        chatRow(5, "chat123456", "iMessage", ""),
        messageRow(9, 5, 0, 1, "x"),
        chatRow(6, "+15550001111", "SMS", ""),
        messageRow(10, 6, 0, 1, "y"),
        // 7: a group, one member missing from the handle table. 8: a named group.
        chatRow(7, "chat777", "iMessage", ""),
        memberRow(7, 1),
        memberRow(7, 3),
        memberRow(7, 99),
        messageRow(11, 7, 1, 1, "g1"),
        messageRow(12, 7, 3, 2, "g2"),
        chatRow(8, "chat888", "iMessage", "Family"),
        memberRow(8, 1),
        memberRow(8, 3),
        messageRow(13, 8, 1, 3, "f"),
        // 9: only a reaction: not counted, so skipped. 10: a chat without messages.
        chatRow(9, "+15559990000", "iMessage", ""),
        messageRow(14, 9, 0, 4, "Liked"),
        "UPDATE message SET associated_message_type = 2001 WHERE ROWID = 14",
        chatRow(10, "+15558880000", "iMessage", ""),
    };
    const auto people = listOf("modern", rows);
    // Equal counts sort by name: "+" comes before letters.
    EXPECT_EQ(ids(people), (std::vector<std::string>{"p:5551234567", "g:7", "e:ann@example.com", "p:5550001111", "g:8",
                                                     "x:support team"}));

    // "+15551234567" and "5551234567" share the key p:5551234567, because the key leaves out the
    // country code. That shared key is what joins chats 1 and 2.
    const auto& number = entry(people, "p:5551234567");
    EXPECT_EQ(number.name, "+1 (555) 123-4567");  // the display form of the first chat's handle
    EXPECT_FALSE(number.isNamed);
    EXPECT_FALSE(number.isGroup);
    EXPECT_EQ(number.chatIDs, (std::vector<std::int64_t>{1, 2}));
    // Merging joins the chats but not the handles: each address stays as it was stored, with its
    // own service.
    EXPECT_EQ(number.handles,
              (std::vector<HandleInfo>{{"+15551234567", Service::iMessage}, {"5551234567", Service::sms}}));
    // Messages 1 and 2 from the first chat plus 4 and 5 from the second.
    EXPECT_EQ(number.messageCount, 4);  // the reaction is not counted
    // The span crosses both chats: the start comes from message 4 in chat 2, the end from message
    // 2 in chat 1. The reaction at 600000400 is later still, so counting it would move the end.
    EXPECT_EQ(number.first, Date{599000000});
    EXPECT_EQ(number.last, Date{600000300});
    // Keyed by the stored address, not by the shared key, so the two spellings keep separate
    // entries. Only the one stored with a country code is shown with +1.
    EXPECT_EQ(number.memberNames, (std::map<std::string, std::string>{{"+15551234567", "+1 (555) 123-4567"},
                                                                      {"5551234567", "(555) 123-4567"}}));
    EXPECT_EQ(number.imageData, std::nullopt);

    // The key is in lower case, while the shown name keeps the capitals of the stored address.
    const auto& mail = entry(people, "e:ann@example.com");
    EXPECT_EQ(mail.name, "Ann@Example.com");
    EXPECT_EQ(mail.first, std::nullopt) << "a stored 0 is no time";
    // Message 6 has no usable time, so only the end is known. The two ends are therefore optional
    // independently of each other.
    EXPECT_EQ(mail.last, Date{610000000});

    // A group is keyed by its chat's row id, so it does not merge with a person or with another
    // group.
    const auto& group = entry(people, "g:7");
    EXPECT_TRUE(group.isGroup);
    EXPECT_FALSE(group.isNamed);
    // A member without a contact goes by its whole shown form.
    EXPECT_EQ(group.name, "+1 (555) 123-4567 & Ann@Example.com");
    // The join table lists members 1, 3 and 99. No handle row has the id 99, so that member is
    // dropped and the group still appears.
    EXPECT_EQ(group.handles.size(), 2u);
    EXPECT_EQ(group.chatIDs, std::vector<std::int64_t>{7});
    // A stored 1 reads as one second here, although the same table holds nanosecond values. The
    // unit therefore follows the size of the value, not the schema alone.
    EXPECT_EQ(group.first, Date{1});
    EXPECT_EQ(group.last, Date{2});
    // Chat 8 has the same two members as chat 7 and still gets its own entry. Its title replaces
    // the joined member names and makes it count as named.
    EXPECT_EQ(entry(people, "g:8").name, "Family");
    EXPECT_TRUE(entry(people, "g:8").isNamed);

    // Chat 6 has no member rows, so its handle is built from the chat's own identifier and
    // service. Chat 5 has no members either, but "chat123456" is not an address, which is why it
    // was skipped.
    const auto& byIdentifier = entry(people, "p:5550001111");
    EXPECT_EQ(byIdentifier.handles, (std::vector<HandleInfo>{{"+15550001111", Service::sms}}));
    // An address that is neither a number nor an e-mail gets an x: key made from its text in lower
    // case.
    EXPECT_EQ(entry(people, "x:support team").first, Date{5});
}

// The contact's id overrides the address keys: a number and an e-mail address that resolve to one
// contact become one person.
TEST(PeopleList, NamesPeopleAndMembersFromTheAddressBook) {
    const std::vector<std::string> rows = {
        handleRow(1, "+15551234567", "iMessage"),
        handleRow(2, "ann@example.com", "iMessage"),
        handleRow(3, "ben@example.com", "iMessage"),
        handleRow(4, "15557778888", "SMS"),
        chatRow(1, "+15551234567", "iMessage", ""),
        memberRow(1, 1),
        messageRow(1, 1, 1, 600000001 * kNano, "a"),
        chatRow(2, "ann@example.com", "iMessage", ""),
        memberRow(2, 2),
        messageRow(2, 2, 2, 600000009 * kNano, "b"),
        messageRow(3, 2, 2, 600000010 * kNano, "c"),
        chatRow(3, "chat1", "iMessage", ""),
        memberRow(3, 1),
        memberRow(3, 3),
        memberRow(3, 4),
        messageRow(4, 3, 3, 600000011 * kNano, "g"),
    };
    // Records each lookup, so the test can check how often the resolver is called as well as what
    // it answers.
    std::vector<std::string> asked;
    // Compares keys instead of raw text, so another spelling of the same number would also match.
    // Both of Ann's addresses give the contact id "42", which is what joins her chats. The number
    // ending in 8888 stays unknown on purpose.
    const ContactResolver resolve = [&](const std::string& address) -> std::optional<ResolvedContact> {
        asked.push_back(address);
        const auto key = MessagesDatabase::handleKey(address);
        if (key == "p:5551234567" || key == "e:ann@example.com") return ResolvedContact{"42", "Ann Lee", Bytes{7}};
        if (key == "e:ben@example.com") return ResolvedContact{"43", "Ben", std::nullopt};
        return std::nullopt;
    };
    const auto people = listOf("ios14", rows, resolve);
    // Chats 1 and 2 add up to 1 + 2 = 3 messages, so the contact comes before the group with its
    // single one.
    EXPECT_EQ(ids(people), (std::vector<std::string>{"c:42", "g:3"}));
    const auto& ann = people[0];
    EXPECT_EQ(ann.name, "Ann Lee");
    EXPECT_TRUE(ann.isNamed);
    EXPECT_EQ(ann.imageData, Bytes{7});
    EXPECT_EQ(ann.messageCount, 3);
    EXPECT_EQ(ann.addresses(), (std::vector<std::string>{"+15551234567", "ann@example.com"}));
    EXPECT_EQ(ann.first, Date{600000001});
    EXPECT_EQ(ann.last, Date{600000010});
    // Members with a contact appear by first name, so "Ann Lee" becomes "Ann". The unknown one
    // keeps its full formatted number.
    EXPECT_EQ(people[1].name, "Ann, Ben & +1 (555) 777-8888");
    EXPECT_EQ(people[1].memberNames.at("15557778888"), "+1 (555) 777-8888");
    // The group does not borrow the picture of a member who has one.
    EXPECT_EQ(people[1].imageData, std::nullopt);
    // Once per one-to-one chat and once per group member.
    EXPECT_EQ(asked.size(), 5u);
}

// The same conversation is written in each schema's own unit and has to give the same dates and
// names.
TEST(PeopleList, ReadsEveryGenerationWithItsTimeUnit) {
    for (const auto& schema : test::schemaNames()) {
        // These three schemas store whole seconds, the others nanoseconds. A schema added to the
        // helper counts as nanoseconds here unless it is named in this line.
        const bool seconds = schema == "ios6" || schema == "ios9" || schema == "ios10";
        const std::int64_t unit = seconds ? 1 : kNano;
        // The ios6 chat table takes no title, so its group row is built without that argument.
        const bool hasDisplayName = schema != "ios6";
        const std::vector<std::string> rows = {
            handleRow(1, "+15551234567", "SMS"),
            handleRow(2, "ann@example.com", "iMessage"),
            chatRow(1, "+15551234567", "SMS"),
            memberRow(1, 1),
            messageRow(1, 1, 1, 400000000 * unit, "a"),
            messageRow(2, 1, 1, 500000000 * unit, "b"),
            hasDisplayName ? chatRow(2, "chat1", "iMessage", "") : chatRow(2, "chat1", "iMessage"),
            memberRow(2, 1),
            memberRow(2, 2),
            messageRow(3, 2, 2, 450000000 * unit, "c"),
        };
        const auto people = listOf(schema, rows);
        // An assertion, not an expectation, because the lines below index the list and would read
        // past its end if an entry were missing.
        ASSERT_EQ(ids(people), (std::vector<std::string>{"p:5551234567", "g:2"})) << schema;
        EXPECT_EQ(people[0].first, Date{400000000}) << schema;
        EXPECT_EQ(people[0].last, Date{500000000}) << schema;
        EXPECT_EQ(people[1].name, "+1 (555) 123-4567 & ann@example.com") << schema;
    }
}

// Titled groups are used because a title becomes the entry's name unchanged, which gives full
// control over the sort text.
TEST(PeopleList, SortsByCountThenByCodePoints) {
    std::vector<std::string> rows;
    // The fourth name starts with a capital E with an acute accent, written as its two UTF-8
    // bytes.
    const char* names[] = {"adam", "Zoe", "Anna", "\xC3\x89mile", "Bob"};
    // Chat i + 1 gets handles 2i + 1 and 2i + 2, so no two chats share a member: for i = 2, chat 3
    // has handles 5 and 6. Two members make it a group, and one message each makes the counts
    // equal.
    for (int i = 0; i < 5; ++i) {
        rows.push_back(chatRow(i + 1, "chat" + std::to_string(i), "iMessage", names[i]));
        rows.push_back(handleRow(2 * i + 1, "a" + std::to_string(i) + "@x.org", "iMessage"));
        rows.push_back(handleRow(2 * i + 2, "b" + std::to_string(i) + "@x.org", "iMessage"));
        rows.push_back(memberRow(i + 1, 2 * i + 1));
        rows.push_back(memberRow(i + 1, 2 * i + 2));
        rows.push_back(messageRow(i + 1, i + 1, 0, 1, "m"));
    }
    // Goes to chat 5, which is Bob's, and takes the unused message id 10. With 2 messages against
    // 1, Bob leads in spite of his name.
    rows.push_back(messageRow(10, 5, 0, 2, "Bob has one more"));
    std::vector<std::string> order;
    for (const auto& p : listOf("ios10", rows)) order.push_back(p.name);
    // The rest follow code points, not a dictionary: A is 0x41, Z is 0x5A, a is 0x61 and the
    // accented E is U+00C9. That is why "Zoe" precedes "adam".
    EXPECT_EQ(order, (std::vector<std::string>{"Bob", "Anna", "Zoe", "adam", "\xC3\x89mile"}));
}

// A table without the needed column has to give an error, not an empty list.
TEST(PeopleList, FailsWhenTheMessageTableHasNoDate) {
    TempDir dir;
    // The tables are written out by hand so that message can lack its date column while the joins
    // still find what they need.
    test::makeDatabase(dir / "chat.db", "",
                       {"CREATE TABLE message(ROWID INTEGER PRIMARY KEY, guid TEXT, text TEXT)",
                        "CREATE TABLE handle(ROWID INTEGER PRIMARY KEY, id TEXT, service TEXT)",
                        "CREATE TABLE chat(ROWID INTEGER PRIMARY KEY, chat_identifier TEXT, service_name TEXT)",
                        "CREATE TABLE chat_message_join(chat_id INTEGER, message_id INTEGER)",
                        "CREATE TABLE chat_handle_join(chat_id INTEGER, handle_id INTEGER)"});
    // Outside the try block: opening is expected to succeed, and only the listing fails.
    MessagesDatabase db(dir / "chat.db", SourceInfo::Kind::databaseFile);
    try {
        db.listPeople();
        FAIL() << "no error";
    } catch (const SaylarkError& e) {
        // SQLite's own text is passed on unchanged, with the alias that the query uses for the
        // message table.
        EXPECT_EQ(e, SaylarkError::sqlite("no such column: m.date"));
    }
}

// Chat titles and handles are shown as names: control characters and
// direction overrides never reach the list.
TEST(PeopleList, TitlesAndHandlesLoseControlCharacters) {
    // The handle carries an escape character and a right-to-left override, the title a direction
    // isolate and U+0085, a control character written as two bytes. They sit in the middle and at
    // the end, so trimming the ends alone would not pass.
    const std::vector<std::string> rows = {
        handleRow(1, "Desk\x1B\u202Etxt.exe", "iMessage"),
        handleRow(2, "+15551234567", "iMessage"),
        chatRow(1, "Desk\x1B\u202Etxt.exe", "iMessage", ""),
        memberRow(1, 1),
        messageRow(1, 1, 1, 1, "a"),
        chatRow(2, "chat2", "iMessage", "Trip\u2067 photos\xC2\x85"),
        memberRow(2, 1),
        memberRow(2, 2),
        messageRow(2, 2, 2, 2, "b"),
    };
    const auto people = listOf("modern", rows);
    // The key is built from the cleaned text too, so hidden characters cannot split one address
    // into two entries.
    const auto& desk = entry(people, "x:desktxt.exe");
    EXPECT_EQ(desk.name, "Desktxt.exe");
    ASSERT_EQ(desk.handles.size(), 1u);
    EXPECT_EQ(desk.handles[0].address, "Desktxt.exe");
    EXPECT_EQ(entry(people, "g:2").name, "Trip photos");
}

}  // namespace
}  // namespace saylark
