/*
 * Checks how sessions are sorted into subject areas by the words of their messages. Each test
 * builds messages, lets Organizer cut them into sessions and hands both to CategoryEngine, so the
 * spacing of dates decides what is scored together. A word adds its weight times one plus the
 * logarithm of its uses; the best area wins if it reaches a bar that is higher for long sessions,
 * otherwise the session is everyday chat. Sessions of the same area are then merged into one
 * record.
 */
#include <gtest/gtest.h>

#include "SaylarkCore/extract/CategoryEngine.hpp"
#include "SaylarkCore/extract/Organizer.hpp"

namespace saylark {
namespace {

// One session of `count` messages: the first carries `text`, the rest "ok".
struct Conversation {
    std::vector<Message> messages;
    std::vector<Session> sessions;
};

Conversation oneSession(const std::string& text, int count = 3) {
    Conversation c;
    // Messages are one second apart, far below the 10800-second gap passed to Organizer, so they
    // stay in one session.
    for (int i = 0; i < count; ++i)
        c.messages.push_back(Message{.id = i, .date = Date{double(i)}, .text = i == 0 ? text : "ok"});
    c.sessions = Organizer::sessions(c.messages, 10800);
    return c;
}

std::string placed(const std::string& text, int count = 3) {
    const auto c = oneSession(text, count);
    const auto areas = CategoryEngine::categorize(c.messages, c.sessions);
    // A single session must give a single area. The question mark matches no title, so any other
    // number of areas fails the caller's comparison.
    return areas.size() == 1 ? areas[0].title : "?";
}

TEST(CategoryEngine, TableHasSixteenAreasWithTheirWeights) {
    const auto& areas = CategoryEngine::areas();
    ASSERT_EQ(areas.size(), 16u);
    // The sizes follow the table's order, which matters beyond this test because a tie goes to the
    // earlier area.
    const std::size_t sizes[] = {28, 37, 24, 23, 28, 27, 23, 20, 19, 21, 20, 18, 14, 19, 13, 14};
    for (std::size_t a = 0; a < areas.size(); ++a) EXPECT_EQ(areas[a].words.size(), sizes[a]) << areas[a].title;
    EXPECT_EQ(areas[0].words.at("plan"), 0.6);
    EXPECT_EQ(areas[1].words.at("dinner"), 1.0);
}

TEST(CategoryEngine, PlacesSessionsByScore) {
    struct Row {
        std::string text;
        int count;
        const char* area;
    };
    // The bar changes between 9 and 10 messages, so one "dinner" at 1.0 is enough for the first
    // row but not the second. Two different words add up in full, 1.0 + 1.0 = 2.0, while the same
    // word twice gives only 1 + ln 2 = 1.693.
    const Row rows[] = {
        {"dinner?", 9, "Food & drinks"},
        {"dinner?", 10, "Everyday chat"},           // 1.0 is below 2.0 for long sessions
        {"dinner and lunch", 10, "Food & drinks"},  // 2.0
        {"dinner dinner", 10, "Everyday chat"},     // 1.693
        {"a plan", 3, "Everyday chat"},             // 0.6
        {"the rent", 3, "Home"},                    // ties with Money: the earlier area
        {"a meeting", 3, "Work & business"},        // 1.0 beats 0.6
        {"DINNER", 3, "Food & drinks"},
        {"road-trip", 3, "Travel"},  // the hyphen splits: trip counts
        {"don't go", 3, "Everyday chat"},
        {"pizza\u2019s", 3, "Food & drinks"},               // the typographic apostrophe ends a word
        {"pizza's", 3, "Everyday chat"},                    // the plain one does not
        {"PIZZA\u00C9", 3, "Everyday chat"},                // letters beyond ASCII go on the word
        {"\U0001F355pizza\U0001F355", 3, "Food & drinks"},  // emoji end it
        {"\u00C9CLAIR DINNER", 3, "Food & drinks"},
        {"dinner\xFFlunch", 10, "Food & drinks"},  // a byte that is not UTF-8 splits
    };
    for (const auto& row : rows) EXPECT_EQ(placed(row.text, row.count), row.area) << row.text << " x" << row.count;
}

TEST(CategoryEngine, GroupsOrderedBySizeWithTheCatchAllLast) {
    Conversation c;
    auto add = [&](const std::string& text, int count, MessageKind kind = MessageKind::text) {
        for (int i = 0; i < count; ++i) {
            const double date =
                c.messages.empty() ? 0 : c.messages.back().date.secondsSinceReferenceDate + (i == 0 ? 20000 : 1);
            c.messages.push_back(Message{.id = std::int64_t(c.messages.size()),
                                         .date = Date{date},
                                         .kind = i == 0 ? MessageKind::text : kind,
                                         .text = i == 0 ? text : ""});
        }
    };
    add("hello there", 20);                // session 0: everyday, 20 messages
    add("the dog", 2);                     // session 1: pets
    add("lunch", 3, MessageKind::system);  // session 2: food, system messages still count
    add("my dog", 2);                      // session 3: pets
    c.sessions = Organizer::sessions(c.messages, 10800);
    ASSERT_EQ(c.sessions.size(), 4u);
    const auto areas = CategoryEngine::categorize(c.messages, c.sessions);
    ASSERT_EQ(areas.size(), 3u);
    // Pets comes first with 2 + 2 = 4 messages against 3 for food. Everyday chat has 20 and is
    // still last, since the catch-all is kept out of the ordering by size.
    EXPECT_EQ(areas[0].title, "Pets");
    EXPECT_EQ(areas[0].sessions, (std::vector<std::int64_t>{1, 3}));
    EXPECT_EQ(areas[0].messageCount, 4);
    // The record runs from its first session's start to its last one's end, so it spans session 2,
    // which belongs to another area.
    EXPECT_EQ(areas[0].start, c.sessions[1].start);
    EXPECT_EQ(areas[0].end, c.sessions[3].end);
    EXPECT_EQ(areas[1].title, "Food & drinks");
    EXPECT_EQ(areas[1].messageCount, 3);
    EXPECT_EQ(areas[2].title, "Everyday chat");
    EXPECT_EQ(areas[2].symbol, "bubble.left.and.bubble.right");
    EXPECT_TRUE(areas[2].isEveryday);
    EXPECT_EQ(areas[2].messageCount, 20);
    // Ids are positions in the final order, so they must be given after sorting.
    for (std::size_t i = 0; i < areas.size(); ++i) EXPECT_EQ(areas[i].id, std::int64_t(i));
}

TEST(CategoryEngine, ALongSessionCountsTheWordsOfAllItsRuns) {
    // 3,000 messages of one session, counted in runs on several workers: a
    // word's uses in different runs add up before the session is scored.
    struct Row {
        std::vector<std::pair<int, const char*>> words;  // message index, its text
        const char* area;
    };
    // The indexes lie far apart so that uses of a word fall into different runs. Scoring each run
    // by itself would give "dinner" 1.0 three times, not 1 + ln 3, or about 2.1; in the second row
    // it would wrongly reach 2.0 instead of 1.693.
    const Row rows[] = {
        {{{0, "dinner"}, {1000, "dinner"}, {2000, "dinner"}}, "Food & drinks"},  // 1 + ln 3
        {{{0, "dinner"}, {2999, "dinner"}}, "Everyday chat"},                    // 1 + ln 2 is below 2
        {{{10, "bill"}, {1500, "dinner"}, {2900, "bill"}, {2999, "cash"}}, "Money"},
        {{{5, "the rent"}, {2500, "rent"}}, "Everyday chat"},
        {{{5, "the rent"}, {1200, "rent"}, {2500, "rent lease"}}, "Home"},  // rent ties, the lease decides
    };
    for (const Row& row : rows) {
        Conversation c;
        for (int i = 0; i < 3000; ++i) c.messages.push_back(Message{.id = i, .date = Date{double(i)}, .text = "ok"});
        // The words replace filler texts in place, so the message count and the dates stay the
        // same in every row.
        for (const auto& [index, text] : row.words) c.messages[std::size_t(index)].text = text;
        c.sessions = Organizer::sessions(c.messages, 10800);
        const auto areas = CategoryEngine::categorize(c.messages, c.sessions);
        ASSERT_EQ(areas.size(), 1u);
        EXPECT_EQ(areas[0].title, row.area) << row.words.size() << " words";
    }
}

TEST(CategoryEngine, NoSessionsNoRecords) {
    // Empty input gives an empty result, without even a catch-all record.
    EXPECT_TRUE(CategoryEngine::categorize({}, {}).empty());
    const auto c = oneSession("dinner");
    const auto areas = CategoryEngine::categorize(c.messages, c.sessions);
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_FALSE(areas[0].isEveryday);
}

}  // namespace
}  // namespace saylark
