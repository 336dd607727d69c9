#pragma once
// Large buffers that are filled once, right after they are made (a decoded
// document, the messages of a conversation). Each fresh 4 KiB page costs a
// trap into the kernel on its first touch, and on a virtual machine that trap
// is slow: tens of megabytes cost tens of thousands of them. Asking for huge
// pages on such a buffer before it is touched turns every 512 of those traps
// into one. The request is only advice: where the kernel declines it (huge
// pages switched off, no memory to spare) the buffer behaves as before.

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

// Gives `list` room for at least `count` elements, advising huge pages for
// the new storage before the elements move into it (a plain reserve would
// touch the pages it moves them to first). Storage of less than two huge
// pages is reserved plainly; nothing happens when the room is there already.
template <class T>
void reserve(std::vector<T>& list, std::size_t count) {
    if (count <= list.capacity()) return;
    if (count * sizeof(T) < 2 * kHugePage) {
        list.reserve(count);
        return;
    }
    std::vector<T> larger;
    larger.reserve(count);
    adviseHugePages(larger.data(), larger.capacity() * sizeof(T));
    larger.insert(larger.end(), std::make_move_iterator(list.begin()), std::make_move_iterator(list.end()));
    list.swap(larger);
}

// Hands the free memory of the allocator's arenas back to the system. A
// large piece of work frees much of what it built on the way (rows once
// their messages exist, batches once walked), and the allocator keeps that
// memory for later requests, spread over the arenas of the threads that
// freed it; without this, the next step's fresh allocations come on top of
// it and the process's resident size is the sum of both. Costs a walk over
// the free lists: call it after such a step, not in a loop.
void returnFreedMemory();

// Room for one more element, growing by doubling as std::vector does; a list
// that stays small is left to grow by itself.
template <class T>
void reserveOneMore(std::vector<T>& list) {
    if (list.size() < list.capacity() || 2 * list.capacity() * sizeof(T) < 2 * kHugePage) return;
    reserve(list, 2 * list.capacity());
}

}  // namespace saylark::LargeBuffers
