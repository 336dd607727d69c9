#pragma once
// Large buffers that are filled once, right after they are made (a decoded
// document, the messages of a conversation). Each fresh 4 KiB page costs a
// trap into the kernel on its first touch, and on a virtual machine that trap
// is slow: tens of megabytes cost tens of thousands of them. Asking for huge
// pages on such a buffer before it is touched turns every 512 of those traps
// into one. The request is only advice: where the kernel declines it (huge
// pages switched off, no memory to spare) the buffer behaves as before.

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <vector>

namespace saylark::LargeBuffers {

// The huge page of x86-64 (and of arm64 with 4 KiB pages).
inline constexpr std::size_t kHugePage = std::size_t(2) << 20;

// Advises the kernel to back the whole huge pages inside [data, data + bytes)
// with huge pages from their first touch. Pages touched already keep what
// they have. Never fails.
void adviseHugePages(void* data, std::size_t bytes);

// Backs the whole pages inside [data, data + bytes) with memory now, in one
// call into the kernel instead of one trap per page on first touch (on a
// virtual machine that is ten to thirty times faster). The contents are kept;
// pages present already are left alone. Only advice: where the kernel
// declines it the pages come on first touch as before. Never fails.
void populate(void* data, std::size_t bytes);

// populate() of a large range, its pieces on all cores at once: the kernel
// clears each fresh page on the core that asks for it.
void populateOnAllCores(void* data, std::size_t bytes);

// For a buffer of `capacity` bytes filled from the front whose filled part
// grows from `before` to `after` bytes: on the first fill, and whenever that
// enters a new huge page of the buffer, populates that huge page and the next,
// so filling takes a call into the kernel every 2 MiB instead of a trap every
// 4 KiB and never populates much more than it uses.
void populateAhead(void* data, std::size_t capacity, std::size_t before, std::size_t after);

namespace detail {
// Moves the elements of `list` into fresh storage for `count` elements,
// advised for huge pages and populated for its first `filled` elements.
template <class T>
void moveToLarger(std::vector<T>& list, std::size_t count, std::size_t filled) {
    std::vector<T> larger;
    larger.reserve(count);
    adviseHugePages(larger.data(), larger.capacity() * sizeof(T));
    populate(larger.data(), filled * sizeof(T));
    larger.insert(larger.end(), std::make_move_iterator(list.begin()), std::make_move_iterator(list.end()));
    list.swap(larger);
}
}  // namespace detail

// Gives `list` room for at least `count` elements, advising huge pages for
// the new storage before the elements move into it, and populating what they
// move into (a plain reserve would take a trap per page for the move). The
// rest of the room comes on first touch, so a list filled over a long piece
// of work grows resident as it fills. Storage of less than two huge pages is
// reserved plainly; nothing happens when the room is there already.
template <class T>
void reserve(std::vector<T>& list, std::size_t count) {
    if (count <= list.capacity()) return;
    if (count * sizeof(T) < 2 * kHugePage) {
        list.reserve(count);
        return;
    }
    detail::moveToLarger(list, count, list.size());
}

// As reserve, for a list the caller fills right away: the whole room is
// populated at once.
template <class T>
void reserveToFill(std::vector<T>& list, std::size_t count) {
    if (count <= list.capacity()) return;
    if (count * sizeof(T) < 2 * kHugePage) {
        list.reserve(count);
        populate(list.data(), count * sizeof(T));
        return;
    }
    detail::moveToLarger(list, count, count);
}

// Hands the free memory of the allocator's arenas back to the system. A
// large piece of work frees much of what it built on the way (rows once
// their messages exist, batches once walked), and the allocator keeps that
// memory for later requests, spread over the arenas of the threads that
// freed it; without this, the next step's fresh allocations come on top of
// it and the process's resident size is the sum of both. Costs a walk over
// the free lists: call it after such a step, not in a loop.
void returnFreedMemory();
// Calls returnFreedMemory when it goes out of scope (after the step's own
// buffers, declared after it, are freed), on every way out.
struct FreedMemoryReturn {
    FreedMemoryReturn() = default;
    FreedMemoryReturn(const FreedMemoryReturn&) = delete;
    FreedMemoryReturn& operator=(const FreedMemoryReturn&) = delete;
    ~FreedMemoryReturn() { returnFreedMemory(); }
};

// Room for one more element of a list whose final length is unknown, growing
// by doubling as std::vector does; a list that stays small is left to grow by
// itself. Of a large list's storage only the moved elements and the huge page
// after the last element are populated, one huge page ahead as it grows, so
// the unused half of a doubling never becomes resident.
template <class T>
void reserveOneMore(std::vector<T>& list) {
    const std::size_t size = list.size();
    if (2 * list.capacity() * sizeof(T) < 2 * kHugePage) return;
    if (size == list.capacity()) {
        const std::size_t filled = (size * sizeof(T) / kHugePage + 2) * kHugePage / sizeof(T);
        detail::moveToLarger(list, 2 * size, std::min(filled, 2 * size));
        return;
    }
    populateAhead(list.data(), list.capacity() * sizeof(T), size * sizeof(T), (size + 1) * sizeof(T));
}

// Room for about `bytes` of small allocations this thread makes next (the
// strings and short lists of decoded records): the allocator's own fresh
// memory comes a trap per page, so the room is taken from it in blocks,
// populated at once and handed back as one free run that the following
// allocations are carved from. The last block stays taken while the room
// lives, so that the run does not join the free end of the allocator's heap
// and go back to the system at once; ending the room frees it, and what was
// not used goes back as usual. Only a speed-up: under another allocator, or
// where the kernel declines, allocations behave as before.
class HeapRoom {
public:
    explicit HeapRoom(std::size_t bytes);
    ~HeapRoom();
    HeapRoom(const HeapRoom&) = delete;
    HeapRoom& operator=(const HeapRoom&) = delete;

private:
    void* fence_ = nullptr;
};

}  // namespace saylark::LargeBuffers
