#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "SaylarkCore/platform/LargeBuffers.hpp"

namespace saylark {
namespace {

// A list of move-only elements large enough to take the huge-page path:
// growing it must move every element, in order, into the new storage.
std::vector<std::unique_ptr<std::size_t>> numbered(std::size_t count) {
    std::vector<std::unique_ptr<std::size_t>> list;
    for (std::size_t i = 0; i < count; ++i) list.push_back(std::make_unique<std::size_t>(i));
    return list;
}

void expectNumbered(const std::vector<std::unique_ptr<std::size_t>>& list, std::size_t count) {
    ASSERT_EQ(list.size(), count);
    for (std::size_t i = 0; i < count; ++i) {
        ASSERT_NE(list[i], nullptr) << i;
        ASSERT_EQ(*list[i], i);
    }
}

TEST(LargeBuffers, ReserveMovesEveryElementInOrder) {
    constexpr std::size_t kCount = 3 * LargeBuffers::kHugePage / sizeof(void*);  // past the huge-page threshold
    using List = std::vector<std::unique_ptr<std::size_t>>;
    for (auto grow : {&LargeBuffers::reserve<List::value_type>, &LargeBuffers::reserveToFill<List::value_type>})
        for (std::size_t want : {kCount / 2, kCount + 1, 3 * kCount}) {
            auto list = numbered(kCount / 2);
            const std::size_t* first = list.front().get();
            grow(list, want);
            EXPECT_GE(list.capacity(), want);
            expectNumbered(list, kCount / 2);
            EXPECT_EQ(list.front().get(), first);  // moved, not copied
        }
}

TEST(LargeBuffers, ReserveLeavesRoomyListsAlone) {
    auto list = numbered(10);
    list.reserve(1000);
    const auto* storage = list.data();
    LargeBuffers::reserve(list, 500);
    EXPECT_EQ(list.data(), storage);
    EXPECT_EQ(list.capacity(), 1000u);
}

TEST(LargeBuffers, ReserveOneMoreDoublesOnlyLargeFullLists) {
    // Small lists grow by themselves (a per-message list must not be padded).
    std::vector<std::uint64_t> small(3);
    small.shrink_to_fit();
    LargeBuffers::reserveOneMore(small);
    EXPECT_EQ(small.capacity(), small.size());

    auto large = numbered(LargeBuffers::kHugePage / sizeof(void*) + 7);
    large.shrink_to_fit();
    const std::size_t full = large.capacity();
    LargeBuffers::reserveOneMore(large);
    EXPECT_EQ(large.capacity(), 2 * full);
    expectNumbered(large, full);

    const std::size_t doubled = large.capacity();
    LargeBuffers::reserveOneMore(large);  // room already there
    EXPECT_EQ(large.capacity(), doubled);
}

// Advice and populating are hints: any range is taken, and what the buffer
// holds survives them.
TEST(LargeBuffers, HintsTolerateAnyRangeAndKeepContents) {
    for (auto hint : {&LargeBuffers::adviseHugePages, &LargeBuffers::populate}) {
        hint(nullptr, 0);
        hint(nullptr, 1 << 30);
        std::vector<std::uint8_t> bytes(3 * LargeBuffers::kHugePage + 123);
        for (std::size_t i = 0; i < bytes.size(); i += 4096) bytes[i] = std::uint8_t(i / 4096 + 1);
        for (std::size_t offset : {std::size_t(0), std::size_t(1), std::size_t(4095), LargeBuffers::kHugePage - 1})
            hint(bytes.data() + offset, bytes.size() - offset);
        hint(bytes.data() + 5, 100);  // inside one page
        for (std::size_t i = 0; i < bytes.size(); i += 4096) ASSERT_EQ(bytes[i], std::uint8_t(i / 4096 + 1));
    }
}

// A list grown one element at a time far past several doublings keeps every
// element in order, however its storage was moved and populated ahead.
TEST(LargeBuffers, GrowingOneAtATimeKeepsEveryElement) {
    constexpr std::size_t kCount = 5 * LargeBuffers::kHugePage / sizeof(void*) + 3;
    std::vector<std::unique_ptr<std::size_t>> list;
    for (std::size_t i = 0; i < kCount; ++i) {
        LargeBuffers::reserveOneMore(list);
        list.push_back(std::make_unique<std::size_t>(i));
    }
    expectNumbered(list, kCount);
}

// Small allocations made while a room lives come out whole, and a room that
// was not used up does not stay with the allocator once it ends.
TEST(LargeBuffers, HeapRoomServesAllocationsAndGivesBackTheRest) {
#if defined(__GLIBC__)
    const std::size_t heapBefore = ::mallinfo2().arena;
#endif
    std::vector<std::string> kept;
    {
        const LargeBuffers::HeapRoom room(std::size_t(64) << 20);
        for (std::size_t i = 0; i < 20000; ++i) kept.push_back(std::string(40, char('a' + i % 26)) + std::to_string(i));
    }
    for (std::size_t i = 0; i < kept.size(); ++i)
        ASSERT_EQ(kept[i], std::string(40, char('a' + i % 26)) + std::to_string(i));
#if defined(__GLIBC__)
    EXPECT_LT(::mallinfo2().arena, heapBefore + (std::size_t(16) << 20));
#endif
    const LargeBuffers::HeapRoom none(0);
}

}  // namespace
}  // namespace saylark
