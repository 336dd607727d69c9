// The walk over prepared rows runs its order, its gathering and its placing
// on all processors: on any number of them it must give the same messages
// and counters, also when the rows of a repeat, a reaction and its target or
// a reply and what it answers lie far apart in the walk (in other stretches
// and batches).

#include <gtest/gtest.h>

#include <tbb/task_arena.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/extract/ExtractTestRows.hpp"

using namespace saylark;
using saylark::test::reactionRow;
using saylark::test::textRow;

namespace {

// Enough rows for several stretches of the walk and a dozen batches, read
// newest first so that the walk takes them from the far end of the batches.
constexpr int kRows = 20000;

std::vector<RawMessage> background() {
    std::vector<RawMessage> rows;
    for (int i = kRows; i >= 1; --i) rows.push_back(textRow(i, "text " + std::to_string(i)));
    return rows;
}

test::Built buildOn(int threads, const std::vector<RawMessage>& rows) {
    tbb::task_arena arena(threads);
    test::Built built;
    arena.execute([&] { built = test::build(rows); });
    return built;
}

struct Case {
    const char* name;
    std::function<void(std::vector<RawMessage>&)> change;
    std::function<void(const test::Built&)> check;
};

const Case kCases[] = {
    {"repeats with different dates: the earlier one is kept",
     [](std::vector<RawMessage>& rows) {
         RawMessage late = textRow(kRows + 1, "late copy");
         late.guid = "G5";  // same identifier as row 5, far later
         rows.insert(rows.begin() + 3, late);
         RawMessage early = textRow(kRows + 2, "early copy");
         early.guid = "G15000";
         early.date = textRow(2).date + 1;  // before row 15000, in an earlier stretch
         rows.push_back(early);
         RawMessage sameRowID = textRow(kRows + 3, "same row id");
         sameRowID.rowID = 9000;
         rows.insert(rows.begin() + 100, sameRowID);
     },
     [](const test::Built& b) {
         EXPECT_EQ(b.report.duplicatesSkipped, 3);
         EXPECT_EQ(b.messages.at(5).text, "text 5");
         EXPECT_EQ(b.messages.at(2).text, "early copy");
     }},
    {"reactions before their message and after it",
     [](std::vector<RawMessage>& rows) {
         RawMessage before = reactionRow(kRows + 1, 2000, "G19000", 1);
         before.date = textRow(1).date - 5;  // walked first, its target last but a few
         RawMessage after = reactionRow(kRows + 2, 2001, "G3", 0);
         after.date = textRow(kRows).date + 5;
         RawMessage removal = reactionRow(kRows + 3, 3000, "G19000", 1);
         removal.date = textRow(kRows).date + 6;
         rows.insert(rows.begin() + 7000, before);
         rows.insert(rows.begin(), after);
         rows.push_back(removal);
     },
     [](const test::Built& b) {
         EXPECT_EQ(b.report.reactions, 1);
         EXPECT_EQ(b.report.reactionsRemoved, 1);
         EXPECT_TRUE(b.messages.at(18999).reactions.empty());
         ASSERT_EQ(b.messages.at(2).reactions.size(), 1u);
         EXPECT_TRUE(b.messages.at(2).reactions[0].fromMe);
     }},
    {"undated rows and a dated row of an undated one's identifier",
     [](std::vector<RawMessage>& rows) {
         RawMessage undated = textRow(kRows + 1), sameGuid = textRow(kRows + 2, "dated twin");
         undated.date = 0;
         undated.guid = sameGuid.guid = "G-undated";
         rows.insert(rows.begin() + 12345, undated);
         rows.insert(rows.begin() + 5, sameGuid);
     },
     [](const test::Built& b) {
         EXPECT_EQ(b.messages.size(), std::size_t(kRows));
         EXPECT_EQ(b.report.duplicatesSkipped, 1);
     }},
    {"dates in seconds among dates in nanoseconds",
     [](std::vector<RawMessage>& rows) {
         for (int i = 0; i < kRows; i += 3) rows[i].date /= 1'000'000'000;  // whole seconds, one in three
     },
     [](const test::Built& b) {
         ASSERT_EQ(b.messages.size(), std::size_t(kRows));
         for (std::size_t i = 1; i < b.messages.size(); ++i) ASSERT_LE(b.messages[i - 1].date, b.messages[i].date);
     }},
    {"replies to messages far away, missing ones and themselves",
     [](std::vector<RawMessage>& rows) {
         rows[0].threadOriginatorGUID = "G2";              // the last message answers the second
         rows[kRows - 1].threadOriginatorGUID = "G19999";  // the first answers a late one
         rows[500].threadOriginatorGUID = "G-missing";
         rows[600].threadOriginatorGUID = rows[600].guid;
     },
     [](const test::Built& b) {
         EXPECT_EQ(b.report.replies, 2);
         EXPECT_EQ(b.messages.back().replyTo, 1);
         EXPECT_EQ(b.messages.front().replyTo, 19998);
     }},
    {"a row skipped as a repeat of a row id notes nothing; empty identifiers never repeat",
     [](std::vector<RawMessage>& rows) {
         RawMessage sameRowID = textRow(kRows + 1, "same row id, fresh identifier");
         sameRowID.rowID = 9000;
         sameRowID.guid = "G-fresh";
         sameRowID.date = textRow(12000).date;  // after row 9000, so that one is the row kept
         RawMessage fresh = textRow(kRows + 2, "the identifier's first taker");
         fresh.guid = "G-fresh";
         fresh.date = textRow(16000).date + 1;
         rows.insert(rows.begin() + 50, sameRowID);
         rows.push_back(fresh);
         for (int i = 0; i < kRows; i += 7) rows[i].guid.clear();
         RawMessage emptyRepeat = rows[7];  // an empty identifier and a taken row id
         emptyRepeat.text = "empty repeat";
         rows.push_back(emptyRepeat);
     },
     [](const test::Built& b) {
         EXPECT_EQ(b.report.duplicatesSkipped, 2);
         ASSERT_EQ(b.messages.size(), std::size_t(kRows + 1));
         EXPECT_EQ(b.messages.at(16000).text, "the identifier's first taker");
         for (const Message& m : b.messages) EXPECT_NE(m.text, "empty repeat");
     }},
    {"reactions that repeat an identifier, and reactions on repeats",
     [](std::vector<RawMessage>& rows) {
         RawMessage repeatsMessage = reactionRow(kRows + 1, 2000, "G10", 1);
         repeatsMessage.guid = "G15000";  // a message's identifier, walked after it
         repeatsMessage.date = textRow(15000).date + 1;
         RawMessage first = reactionRow(kRows + 2, 2001, "G20", 1), again = reactionRow(kRows + 3, 2003, "G20", 1);
         first.date = textRow(100).date + 1;
         again.guid = first.guid;  // the same reaction once more, far later: skipped
         again.date = textRow(19000).date + 1;
         RawMessage copy = textRow(kRows + 4, "copy of 30");
         copy.guid = "G30";
         copy.date = textRow(17000).date + 1;
         RawMessage onCopy = reactionRow(kRows + 5, 2004, "G30", 0);
         onCopy.date = textRow(18000).date + 1;
         rows.insert(rows.begin() + 10, repeatsMessage);
         rows.insert(rows.begin() + 4000, again);
         rows.push_back(first);
         rows.push_back(copy);
         rows.push_back(onCopy);
     },
     [](const test::Built& b) {
         EXPECT_EQ(b.report.duplicatesSkipped, 3);
         EXPECT_EQ(b.report.reactions, 2);
         EXPECT_TRUE(b.messages.at(9).reactions.empty());
         ASSERT_EQ(b.messages.at(19).reactions.size(), 1u);
         EXPECT_EQ(b.messages.at(19).reactions[0].kind, ReactionKind::like);
         ASSERT_EQ(b.messages.at(29).reactions.size(), 1u);
         EXPECT_EQ(b.messages.at(29).text, "text 30");
     }},
    {"rows read in slices, each in date order, equal times across slices told apart by row id",
     [](std::vector<RawMessage>& rows) {
         std::vector<RawMessage> sliced;
         for (int slice = 0; slice < 4; ++slice)
             for (int n = 1 + slice; n <= kRows; n += 4) sliced.push_back(rows[kRows - n]);
         for (RawMessage& row : sliced)  // the time of the row before, stored in whole seconds
             if (row.rowID % 4 == 1 && row.rowID > 1) row.date = textRow(row.rowID - 1).date / 1'000'000'000;
         RawMessage twin = textRow(kRows + 1, "twin of 10"), sameRowID = textRow(kRows + 2, "same row id as 20");
         twin.date = textRow(10).date;  // the same time and identifier as row 10, a higher row id
         twin.guid = "G10";
         sameRowID.date = textRow(20).date;  // the same time and row id as row 20, read before it
         sameRowID.rowID = 20;
         sliced.insert(sliced.begin(), twin);
         sliced.insert(sliced.begin() + 1, sameRowID);
         rows = std::move(sliced);
     },
     [](const test::Built& b) {
         EXPECT_EQ(b.report.duplicatesSkipped, 2);
         ASSERT_EQ(b.messages.size(), std::size_t(kRows));
         for (int i = 0; i < kRows; ++i) {
             if (i == 19) continue;
             ASSERT_EQ(b.messages[i].guid, "G" + std::to_string(i + 1));
         }
         EXPECT_EQ(b.messages[19].text, "same row id as 20");
         EXPECT_EQ(b.messages[9].text, "text 10");
         EXPECT_EQ(b.messages[4].date, b.messages[3].date);
     }},
    {"every message answers the one before it",
     [](std::vector<RawMessage>& rows) {
         for (RawMessage& row : rows)
             if (row.rowID > 1) row.threadOriginatorGUID = "G" + std::to_string(row.rowID - 1);
     },
     [](const test::Built& b) {
         EXPECT_EQ(b.report.replies, kRows - 1);
         ASSERT_EQ(b.messages.size(), std::size_t(kRows));
         EXPECT_FALSE(b.messages[0].replyTo);
         for (int i = 1; i < kRows; ++i) ASSERT_EQ(b.messages[i].replyTo, i - 1);
     }},
    {"an empty conversation", [](std::vector<RawMessage>& rows) { rows.clear(); },
     [](const test::Built& b) {
         EXPECT_TRUE(b.messages.empty());
         EXPECT_EQ(b.report, ExtractionReport{});
     }},
};

}  // namespace

TEST(WalkOnAllProcessors, SameMessagesAndCountersOnOneThreadAndOnAll) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<RawMessage> rows = background();
        c.change(rows);
        const test::Built one = buildOn(1, rows);
        const test::Built all = buildOn(tbb::this_task_arena::max_concurrency() > 1 ? 8 : 2, rows);
        c.check(all);
        EXPECT_EQ(one.report, all.report);
        ASSERT_EQ(one.messages.size(), all.messages.size());
        for (std::size_t i = 0; i < one.messages.size(); ++i) ASSERT_EQ(one.messages[i], all.messages[i]) << i;
        for (std::size_t i = 0; i < all.messages.size(); ++i) ASSERT_EQ(all.messages[i].id, std::int64_t(i));
    }
}
