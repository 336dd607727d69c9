// The identifier index: the first value noted stays, lookups find exactly
// what was noted, also when hashes collide, slots wrap round the end of the
// table and the table grows past the room it was made with.

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <unordered_map>

#include "SaylarkCore/extract/GUIDIndex.hpp"

using saylark::Extractor::GUIDIndex;

TEST(GUIDIndex, FirstValueStaysAndOnlyNotedIdentifiersAreFound) {
    GUIDIndex index(8);
    struct Step {
        const char* guid;
        std::int64_t value;
        bool noted;
    };
    const Step steps[] = {
        {"G1", 0, true}, {"G10", 1, true}, {"G1", 2, false},  // a repeat keeps the first value
        {"", 3, true},   {"", 4, false},                      // the empty identifier is one like any other
        {"g1", 5, true}, {"G", 6, true},   {"G10", -1, false},
    };
    for (const Step& s : steps) EXPECT_EQ(index.insert(s.guid, s.value), s.noted) << s.guid;
    EXPECT_EQ(index.size(), 5u);
    const std::pair<const char*, std::optional<std::int64_t>> finds[] = {
        {"G1", 0}, {"G10", 1}, {"", 3}, {"g1", 5}, {"G", 6}, {"G100", std::nullopt}, {"G2", std::nullopt},
    };
    for (const auto& [guid, value] : finds) EXPECT_EQ(index.find(guid), value) << guid;
    EXPECT_EQ(GUIDIndex().find("G1"), std::nullopt);
}

// Hashes chosen to collide: the same hash, the same slot with another tag,
// and the last slot of the table, whose probe wraps round to the first.
TEST(GUIDIndex, CollidingHashesAndWrappingProbes) {
    GUIDIndex index(4);  // 16 slots
    const std::pair<const char*, std::uint64_t> keys[] = {
        {"a", 5},
        {"b", 5},
        {"c", 5},
        {"d", 5 | (std::uint64_t(1) << 40)},
        {"e", 15},
        {"f", 15},
        {"g", 15 | (std::uint64_t(7) << 32)},
    };
    for (std::size_t i = 0; i < std::size(keys); ++i)
        EXPECT_TRUE(index.insert(keys[i].first, keys[i].second, std::int64_t(i))) << keys[i].first;
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        EXPECT_FALSE(index.insert(keys[i].first, keys[i].second, 99)) << keys[i].first;
        EXPECT_EQ(index.find(keys[i].first, keys[i].second), std::int64_t(i)) << keys[i].first;
    }
    EXPECT_EQ(index.find("h", 5), std::nullopt);
    EXPECT_EQ(index.find("h", 15), std::nullopt);
}

// Against a standard map over many identifiers with repeats, from an index
// made far too small, so that it grows several times; the views it keeps
// point at the caller's text, which stays where it is.
TEST(GUIDIndex, AgreesWithAMapAcrossGrowth) {
    std::mt19937 random(7);
    std::deque<std::string> texts;
    std::unordered_map<std::string_view, std::int64_t> expected;
    GUIDIndex index(2);
    for (std::int64_t i = 0; i < 50000; ++i) {
        const std::string_view guid = texts.emplace_back("GUID-" + std::to_string(random() % 30000));
        const bool fresh = expected.try_emplace(guid, i).second;
        ASSERT_EQ(index.insert(guid, i), fresh) << guid;
    }
    EXPECT_EQ(index.size(), expected.size());
    for (const auto& [guid, value] : expected) ASSERT_EQ(index.find(std::string(guid)), value) << guid;
    EXPECT_EQ(index.find("GUID-30000"), std::nullopt);
}
