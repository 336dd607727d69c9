/*
 * Checks how a list of row ids is cut into ranges that can be read separately. Hand-worked cases
 * fix the exact cuts, and a large gappy list shows that the shares come out even. In both, the
 * ranges have to join without gap or overlap and reach from the lowest to the highest 64-bit
 * integer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <numeric>

#include "SaylarkCore/messages/RowIDSlices.hpp"

namespace saylark {
namespace {

constexpr std::int64_t kLowest = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kHighest = std::numeric_limits<std::int64_t>::max();

// One call of split and its result. Both ends of a range are inclusive, and slices is an upper
// limit that minRows can lower.
struct SplitCase {
    const char* name;
    std::vector<std::int64_t> ids;
    std::size_t slices, minRows;
    std::vector<RowIDRange> expected;
};

TEST(RowIDSlices, CutsBetweenDifferentIdsIntoRangesThatCoverEveryInteger) {
    // The number of ranges is limited by ids divided by minRows: 3 / 2 leaves one, 6 / 3 leaves
    // two although four were asked for. In the first repeat case the middle falls inside the 2s,
    // so the cut moves back to where they begin and the first range ends at 1. A range ends one
    // below the next one's start, which is impossible when that start is the lowest integer; the
    // last case therefore stays whole.
    const std::vector<SplitCase> cases = {
        {"too few ids for two slices", {5, 1, 3}, 4, 2, {{kLowest, kHighest}}},
        {"one slice asked", {1, 2, 3, 4}, 1, 1, {{kLowest, kHighest}}},
        {"no ids", {}, 4, 0, {{kLowest, kHighest}}},
        {"even split, ids out of order", {8, 2, 6, 4, 7, 1, 5, 3}, 4, 2, {{kLowest, 2}, {3, 4}, {5, 6}, {7, kHighest}}},
        {"fewer slices than asked by minRows", {1, 2, 3, 4, 5, 6}, 4, 3, {{kLowest, 3}, {4, kHighest}}},
        // A message in several chats repeats its id; a cut never splits a repeat.
        {"repeats stay together", {1, 2, 2, 2, 2, 3}, 2, 1, {{kLowest, 1}, {2, kHighest}}},
        {"one id repeated", {7, 7, 7, 7}, 4, 1, {{kLowest, kHighest}}},
        {"extreme ids", {kLowest, kLowest, kHighest, kHighest}, 2, 1, {{kLowest, kHighest - 1}, {kHighest, kHighest}}},
        {"lowest id at a cut", {kLowest, kLowest, kLowest, 0}, 2, 1, {{kLowest, kHighest}}},
    };
    for (const auto& c : cases) {
        const auto ranges = RowIDSlices::split(c.ids, c.slices, c.minRows);
        EXPECT_EQ(ranges, c.expected) << c.name;
    }
}

TEST(RowIDSlices, RangesHoldAboutEqualShares) {
    // Gappy ids, as a conversation's are among a whole history's.
    std::vector<std::int64_t> ids(10000);
    // Squares modulo the prime 1000003 do not repeat for i below 10000, so no repeated id can
    // shift a cut. They wrap round, which leaves gaps and disorder.
    for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = std::int64_t(i * i % 1000003) * 3;
    std::reverse(ids.begin(), ids.end());
    const auto ranges = RowIDSlices::split(ids, 4, 1000);
    // 10000 ids at 1000 per range would allow ten, so the four asked for are the limit.
    ASSERT_EQ(ranges.size(), 4u);
    EXPECT_EQ(ranges.front().first, kLowest);
    EXPECT_EQ(ranges.back().last, kHighest);
    for (std::size_t r = 0; r < ranges.size(); ++r) {
        if (r > 0) {
            EXPECT_EQ(ranges[r].first, ranges[r - 1].last + 1) << "no gap, no overlap";
        }
        const auto inside = std::count_if(
            ids.begin(), ids.end(), [&](std::int64_t id) { return id >= ranges[r].first && id <= ranges[r].last; });
        // A quarter of 10000, with a little room for rounding at the cuts.
        EXPECT_NEAR(double(inside), 2500.0, 2.0) << "range " << r;
    }
}

}  // namespace
}  // namespace saylark
