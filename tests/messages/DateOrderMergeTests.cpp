// Merging runs of message rows, each in date order, into one list in that
// order, as the sliced read of a conversation does.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SaylarkCore/messages/DateOrderMerge.hpp"

namespace saylark {
namespace {

// Equal dates fall back to ROWID. The test gives each row its own ROWID, so this order is total:
// one correct list exists even when thousands of rows share a date, and the merge can be checked
// row by row.
bool byDate(const RawMessage& a, const RawMessage& b) {
    return std::pair(a.date, a.rowID) < std::pair(b.date, b.rowID);
}

struct MergeCase {
    const char* name;
    std::vector<std::size_t> runSizes;  // runs of consecutive ROWIDs of these sizes, as the reader's slices are
    bool dealt = false;                 // ROWIDs dealt out to the runs in turn instead
    std::function<std::int64_t(std::int64_t rowID, std::mt19937& random)> date;
    std::size_t madeAhead;  // elements the target list has already
};

TEST(DateOrderMerge, GivesTheOrderOfOneSortOverAllRuns) {
    const std::vector<MergeCase> cases = {
        {"dates following ROWIDs", {12000, 12000, 12000, 12001}, false, [](std::int64_t id, auto&) { return id * 10; }, 0},
        {"dates against ROWIDs", {10000, 25000, 1, 5000}, false, [](std::int64_t id, auto&) { return -id; }, 50000},
        {"runs overlapping, many equal dates",
         {14000, 14000, 14000},
         false,
         [](std::int64_t, std::mt19937& random) { return std::int64_t(random() % 50); },
         60000},
        {"seconds and nanoseconds mixed",
         {9000, 9000, 9000, 9000},
         false,
         [](std::int64_t id, std::mt19937& random) {
             // Odd ROWIDs keep a value near 600,000,000 and even ones get about 6e17, which still
             // fits 64 bits. The numbers are compared as stored, so all odd ROWIDs must come out
             // before the even ones.
             const std::int64_t seconds = 600'000'000 + std::int64_t(random() % 100000);
             return id % 2 ? seconds : seconds * 1'000'000'000;
         },
         5},
        {"empty runs between", {0, 35000, 0, 3, 0}, false, [](std::int64_t id, auto&) { return id % 7; }, 0},
        {"ROWIDs dealt out, many equal dates",
         {12000, 12000, 12000},
         true,
         [](std::int64_t, std::mt19937& random) { return std::int64_t(random() % 50); },
         0},
        {"one run", {5000}, false, [](std::int64_t id, auto&) { return id; }, 0},
        {"no rows", {0, 0}, false, [](std::int64_t id, auto&) { return id; }, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Seeded afresh for each case, so its dates don't depend on which cases ran before it.
        std::mt19937 random(11);
        std::vector<std::vector<RawMessage>> runs;
        std::vector<RawMessage> expected;
        std::int64_t rowID = 0;
        runs.resize(c.runSizes.size());
        for (std::size_t r = 0; r < runs.size(); ++r) {
            for (std::size_t i = 0; i < c.runSizes[r]; ++i) {
                ++rowID;
                // With three runs, ROWID 1 goes to run 1, 2 to run 2 and 3 to run 0. Equal dates
                // then interleave across runs, and taking ties in run order would give the wrong
                // list.
                const std::size_t to = c.dealt ? std::size_t(rowID) % runs.size() : r;
                runs[to].push_back({.rowID = rowID,
                                    .guid = "g" + std::to_string(rowID),
                                    .text = "message " + std::to_string(rowID),
                                    .date = c.date(rowID, random)});
            }
        }
        for (auto& run : runs) {
            std::sort(run.begin(), run.end(), byDate);
            expected.insert(expected.end(), run.begin(), run.end());
        }
        std::sort(expected.begin(), expected.end(), byDate);

        // Leftover rows carry ROWID -1, which no real row has. Some cases start with more elements
        // than they merge (50000 against 40001) and one with fewer (5 against 36000), so the list
        // must both shrink and grow.
        std::vector<RawMessage> merged(c.madeAhead, RawMessage{.rowID = -1, .guid = "left over", .text = "x"});
        DateOrderMerge::mergeInto(runs, merged);
        // Must stop the test on failure: the comparison below walks the expected rows for as long
        // as the merged list lasts.
        ASSERT_EQ(merged.size(), expected.size());
        const auto [got, want] = std::mismatch(merged.begin(), merged.end(), expected.begin());
        EXPECT_TRUE(got == merged.end()) << "row " << (got - merged.begin()) << " is ROWID " << got->rowID << ", not "
                                         << want->rowID;
    }
}

}  // namespace
}  // namespace saylark
