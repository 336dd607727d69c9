#include "SaylarkCore/platform/LargeBuffers.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <tbb/parallel_for.h>

#include <sys/mman.h>
#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace saylark::LargeBuffers {

namespace {

// Gives `advice` for the whole pages of `page` bytes inside [data, data +
// bytes): advice covers whole pages, and the memory either side of the
// buffer is not ours to advise.
void adviseWholePages(void* data, std::size_t bytes, std::uintptr_t page, int advice) {
    const auto first = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t begin = (first + page - 1) & ~(page - 1);
    const std::uintptr_t end = (first + bytes) & ~(page - 1);
    if (data == nullptr || end <= begin) return;
    (void)::madvise(reinterpret_cast<void*>(begin), end - begin, advice);
}

}  // namespace

void adviseHugePages(void* data, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
    adviseWholePages(data, bytes, kHugePage, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

void populate(void* data, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    adviseWholePages(data, bytes, static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE)), MADV_POPULATE_WRITE);
#else
    (void)data;
    (void)bytes;
#endif
}

void populateOnAllCores(void* data, std::size_t bytes) {
    adviseHugePages(data, bytes);
    constexpr std::size_t kPiece = 4 * kHugePage;
    auto* const start = static_cast<unsigned char*>(data);
    tbb::parallel_for(std::size_t(0), (bytes + kPiece - 1) / kPiece,
                      [&](std::size_t i) { populate(start + i * kPiece, std::min(kPiece, bytes - i * kPiece)); });
}

void populateAhead(void* data, std::size_t capacity, std::size_t before, std::size_t after) {
    if (before != 0 && before / kHugePage == after / kHugePage) return;
    const std::size_t from = after / kHugePage * kHugePage;
    if (from < capacity) populate(static_cast<unsigned char*>(data) + from, std::min(2 * kHugePage, capacity - from));
}

void returnFreedMemory() {
#if defined(__GLIBC__)
    (void)::malloc_trim(0);
#endif
}

HeapRoom::HeapRoom(std::size_t bytes) {
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
    // Blocks just below the smallest size the allocator maps on its own
    // (128 KiB), so they come from its heap, one after another; the
    // allocator's bookkeeping touches the page after each block first.
    constexpr std::size_t kBlock = std::size_t(120) << 10;
    std::vector<void*> blocks;
    blocks.reserve(bytes / kBlock + 1);
    for (std::size_t taken = 0; taken < bytes; taken += kBlock) {
        void* block = std::malloc(kBlock);
        if (block == nullptr) break;
        blocks.push_back(block);
    }
    // Neighbouring blocks are a few bytes of bookkeeping apart: populate runs.
    for (std::size_t i = 0; i < blocks.size();) {
        auto* const start = static_cast<unsigned char*>(blocks[i]);
        unsigned char* end = start + kBlock;
        for (++i; i < blocks.size(); ++i) {
            auto* const next = static_cast<unsigned char*>(blocks[i]);
            if (next < end || next > end + 64) break;
            end = next + kBlock;
        }
        populate(start, std::size_t(end - start));
    }
    if (blocks.empty()) return;
    fence_ = blocks.back();
    blocks.pop_back();
    for (void* block : blocks) std::free(block);
#else
    (void)bytes;
#endif
}

HeapRoom::~HeapRoom() { std::free(fence_); }

}  // namespace saylark::LargeBuffers
