/*
 * Checks the searching and merging of people on summaries built by hand, with no database
 * involved. The tests go from the score of a single entry, through the ranking that search makes
 * from such scores, to bestMatch, which picks one answer or none. The last two cover folding one
 * summary into another and joining member names into a group's name. Expected scores are exact
 * numbers, so a change to the scoring has to be carried over here.
 */
#include <gtest/gtest.h>

#include "SaylarkCore/messages/MessagesDatabase.hpp"
#include "SaylarkCore/platform/TextForms.hpp"

namespace saylark {
namespace {

// Fills only what searching reads. The id is made from the name and is not a real address key, so
// matches by key come from the handles alone.
PersonSummary person(std::string name, std::vector<std::string> addresses, std::int64_t count, bool group = false) {
    PersonSummary p;
    // Has to come before the next line, which moves the name away and leaves nothing dependable to
    // build the id from.
    p.id = group ? "g:" + name : "x:" + name;
    p.name = std::move(name);
    p.isGroup = group;
    p.messageCount = count;
    for (auto& a : addresses) p.handles.push_back({std::move(a), Service::iMessage});
    return p;
}

std::vector<std::string> names(const std::vector<PersonSummary>& people) {
    std::vector<std::string> out;
    for (const auto& p : people) out.push_back(p.name);
    return out;
}

TEST(PeopleSearch, ScoresNamesAndAddresses) {
    // One name and two kinds of address, so a query can match in several ways at once; the best
    // score counts.
    const PersonSummary ann = person("Ann", {"+15551234567", "ann@example.com"}, 5);
    struct Case {
        const char* query;
        std::optional<int> score;
    };
    // By name, the whole text gives 90, a beginning 70 and an inner part 60. By address, an equal
    // key gives 100, a part of the text 50 and a run of digits 45. "nn" is in both the name and
    // the e-mail address and gets the higher 60. "1-234" is not in the number as written, but its
    // digits 1234 are in 15551234567, hence 45.
    const Case cases[] = {
        {"ann", 90},           {"an", 70},    {"nn", 60}, {"(555) 123-4567", 100},
        {"example", 50},       {"1-234", 45}, {"12", 50}, {"ANN@EXAMPLE.COM", 100},
        {"bob", std::nullopt},
    };
    // searchScore takes the query in three prepared forms: lower case for text, the handle key for
    // whole addresses, and bare digits for parts of numbers. It expects the caller to have made
    // them.
    for (const auto& c : cases) {
        const std::string trimmed = c.query;
        std::string lower;
        // The cast matters because tolower is undefined for negative values, which a plain char
        // can hold.
        for (char ch : trimmed) lower += char(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_EQ(ann.searchScore(lower, MessagesDatabase::handleKey(trimmed), digitsOnly(trimmed)), c.score) << c.query;
    }
    PersonSummary group = person("Ann", {"+15551234567"}, 5, true);
    // The same full name scores 90 for a person, but only 60 for a group.
    EXPECT_EQ(group.searchScore("ann", MessagesDatabase::handleKey("ann"), ""), 60);
    // Two digits never match by digits, three do.
    const PersonSummary dashed = person("Dee", {"555-12-34"}, 1);
    // Matches as plain text, since "12" stands between the dashes.
    EXPECT_EQ(dashed.searchScore("12", "p:12", "12"), 50);
    // The bare digits 5551234 do contain 51, but the dash keeps it out of the text, and two digits
    // are too few to count.
    EXPECT_EQ(dashed.searchScore("51", "p:51", "51"), std::nullopt);
    EXPECT_EQ(dashed.searchScore("512", "p:512", "512"), 45);
}

TEST(PeopleSearch, SortsByScoreThenCountKeepingTheListOrder) {
    // Joanna and Hannah tie in both score and count, so only their place in this list can decide
    // between them.
    const std::vector<PersonSummary> people = {
        person("Joanna", {"jo@x.org"}, 3), person("Ann", {"+15550000001"}, 1),
        person("Ann", {}, 9, true),        person("Zed", {"5551230000"}, 2),
        person("Hannah", {}, 3),
    };
    // The spaces and the line break around the query are ignored. The score comes before the
    // count: the person Ann, at 90 with one message, precedes the group at 60 with nine.
    EXPECT_EQ(names(MessagesDatabase::search(people, "  ann\n")),
              (std::vector<std::string>{"Ann", "Ann", "Joanna", "Hannah"}));
    // The group (60, 9 messages) ties Joanna and Hannah (60, 3 messages) and comes before them.
    const auto found = MessagesDatabase::search(people, "ANN");
    // Both are called Ann, so the names alone cannot show which came first.
    EXPECT_FALSE(found[0].isGroup);
    EXPECT_TRUE(found[1].isGroup);
    // A query of blanks filters nothing and returns the list in its given order.
    EXPECT_EQ(names(MessagesDatabase::search(people, " \t")), names(people));
    EXPECT_TRUE(MessagesDatabase::search(people, "nobody").empty());
    // Matches by key: both spellings reduce to the ten digits 5551230000.
    EXPECT_EQ(names(MessagesDatabase::search(people, "+1 555 123 0000")), std::vector<std::string>{"Zed"});
}

TEST(PeopleSearch, BestMatchNeedsAnAddressAnExactNameOrASingleResult) {
    const std::vector<PersonSummary> people = {
        person("Ann Lee", {"+15551234567"}, 4),
        person("Anna", {"anna@x.org"}, 9),
        person("Family", {"+15557654321"}, 2, true),
    };
    // Turns the optional answer into text, so that no match can be compared like a name.
    auto best = [&](std::string_view q) -> std::string {
        auto m = MessagesDatabase::bestMatch(people, q);
        return m ? m->name : "<none>";
    };
    EXPECT_EQ(best("555 123 4567"), "Ann Lee");  // by key (and the only result)
    EXPECT_EQ(best("ann"), "<none>");            // two prefix matches, neither exact
    EXPECT_EQ(best(" ANNA "), "Anna");           // exact name, case aside
    EXPECT_EQ(best("family"), "Family");         // a group by its exact name
    EXPECT_EQ(best("lee"), "Ann Lee");           // the only result
    // A group's address is not used for the key rule: the group is the
    // answer only as the sole result.
    EXPECT_EQ(best("+1 555 765 4321"), "Family");
    // A second group with the same number gives two results. Neither is reached by key or by name,
    // so there is no answer.
    auto twoGroups = people;
    twoGroups.push_back(person("Work", {"5557654321"}, 1, true));
    EXPECT_EQ(MessagesDatabase::bestMatch(twoGroups, "+1 555 765 4321"), std::nullopt);

    // A blank query: the first entry only when it is the only one, has an
    // empty address (not a group) or an empty name.
    EXPECT_EQ(best(""), "<none>");
    // With a single entry there is nothing to choose between, so a blank query gives that entry.
    const std::vector<PersonSummary> one = {person("Solo", {"1"}, 1)};
    EXPECT_EQ(MessagesDatabase::bestMatch(one, " ")->name, "Solo");
    // The first entry has a handle whose address is empty, the second no handle at all.
    const std::vector<PersonSummary> blankAddress = {person("First", {""}, 1), person("Second", {}, 1)};
    EXPECT_EQ(MessagesDatabase::bestMatch(blankAddress, "")->name, "First");
}

TEST(PeopleSearch, MergingFoldsTheOtherEntryIn) {
    // The receiver has no contact name; its name is only the formatted number. That lets the other
    // entry's name win.
    PersonSummary a = person("(555) 123-4567", {"5551234567"}, 3);
    a.chatIDs = {1};
    a.first = Date{100};
    a.last = Date{200};
    a.memberNames = {{"5551234567", "(555) 123-4567"}};
    PersonSummary b = person("Ann Lee", {"5551234567", "ann@x.org"}, 4);
    b.isNamed = true;
    // Chat 1 is in both entries and must appear once in the result.
    b.chatIDs = {2, 1};
    // Only the start is set. The missing end must not replace the receiver's 200.
    b.first = Date{50};
    b.imageData = Bytes{1, 2};
    b.memberNames = {{"5551234567", "Ann Lee"}, {"ann@x.org", "Ann Lee"}};
    // The same address over a second service is a handle of its own.
    b.handles.push_back({"5551234567", Service::sms});

    // Returns a new summary and leaves both inputs as they were, which the later checks on a and b
    // rely on.
    const PersonSummary m = a.merged(b);
    EXPECT_EQ(m.id, a.id);
    EXPECT_EQ(m.name, "Ann Lee");
    EXPECT_TRUE(m.isNamed);
    EXPECT_EQ(m.chatIDs, (std::vector<std::int64_t>{1, 2}));
    // A plain sum, 3 + 4. The shared chat is not subtracted.
    EXPECT_EQ(m.messageCount, 7);
    EXPECT_EQ(m.first, Date{50});
    EXPECT_EQ(m.last, Date{200});
    // The receiver had no picture, so the other entry's is taken.
    EXPECT_EQ(m.imageData, (Bytes{1, 2}));
    EXPECT_EQ(m.memberNames.at("5551234567"), "(555) 123-4567");  // existing entries stay
    EXPECT_EQ(m.memberNames.at("ann@x.org"), "Ann Lee");
    EXPECT_EQ(m.handles,
              (std::vector<HandleInfo>{
                  {"5551234567", Service::iMessage}, {"ann@x.org", Service::iMessage}, {"5551234567", Service::sms}}));
    // Three handles give two addresses and two services, because each list drops its own repeats
    // and keeps the first occurrence.
    EXPECT_EQ(m.addresses(), (std::vector<std::string>{"5551234567", "ann@x.org"}));
    EXPECT_EQ(m.services(), (std::vector<Service>{Service::iMessage, Service::sms}));
    // A named receiver keeps its own name.
    EXPECT_EQ(b.merged(a).name, "Ann Lee");
    // Two separate merges of the same entries are equal, so they must hash alike.
    EXPECT_EQ(std::hash<PersonSummary>{}(m), std::hash<PersonSummary>{}(a.merged(b)));
    EXPECT_NE(m, a);
}

TEST(PeopleSearch, GroupNames) {
    using V = std::vector<std::string>;
    // An empty member list still needs something to show.
    EXPECT_EQ(MessagesDatabase::groupName(V{}), "Group");
    EXPECT_EQ(MessagesDatabase::groupName(V{"Ann"}), "Ann");
    EXPECT_EQ(MessagesDatabase::groupName(V{"Ann", "Ben"}), "Ann & Ben");
    EXPECT_EQ(MessagesDatabase::groupName(V{"Ann", "Ben", "Cleo"}), "Ann, Ben & Cleo");
    // From four names on, two are shown and the rest counted: 4 - 2 = 2. Three names are written
    // out, so the text never says "1 more".
    EXPECT_EQ(MessagesDatabase::groupName(V{"Ann", "Ben", "Cleo", "Dan"}), "Ann, Ben & 2 more");
}

}  // namespace
}  // namespace saylark
