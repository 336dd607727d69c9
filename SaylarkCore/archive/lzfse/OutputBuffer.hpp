#pragma once
// The decoder's output. Blocks ask for room before they write, so the hot
// copy loops run without bounds checks; a growing buffer always keeps kSlack
// spare bytes past the room asked for, which the wide copies below may
// scribble on (those bytes are overwritten later or cut off at the end). A
// window is a fixed stretch of a larger output, one segment of the stream
// decoded beside others: it may have no slack, since the next segment's bytes
// follow it, so writes near its end must be exact (see limit()).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "SaylarkCore/platform/LargeBuffers.hpp"

namespace saylark::LZFSE::detail {

class OutputBuffer {
public:
    static constexpr std::size_t kSlack = 32;

    // A growing buffer. `total` is the stream's whole output size (already
    // checked against the caller's cap); `initial` how much to allocate up
    // front (at most total).
    OutputBuffer(std::size_t total, std::size_t initial) : total_(total) { grow(std::min(initial, total) + kSlack); }
    // A window of `length` bytes at `window`, of which `slack` more bytes
    // after it may be scribbled on.
    OutputBuffer(std::uint8_t* window, std::size_t length, std::size_t slack)
        : data_(window), room_(length + slack), total_(length), fixed_(true) {}

    // Room for n more bytes (the caller has verified size() + n <= total).
    void makeRoom(std::size_t n) {
        if (fixed_) return;
        const std::size_t need = size_ + n + kSlack;
        if (need <= room_) return;
        grow(std::max(need, std::min(2 * room_, total_ + kSlack)));
    }

    std::uint8_t* data() { return data_; }
    // The end of what may be written: wide copies must stay before it.
    const std::uint8_t* limit() const { return data_ + room_; }
    std::size_t size() const { return size_; }
    void setSize(std::size_t n) { size_ = n; }

    // The output of a growing buffer.
    std::vector<std::uint8_t> take() {
        bytes_.resize(size_);
        return std::move(bytes_);
    }

private:
    void grow(std::size_t size) {
        LargeBuffers::reserveToFill(bytes_, size);
        bytes_.resize(size);
        data_ = bytes_.data();
        room_ = bytes_.size();
    }

    std::vector<std::uint8_t> bytes_;
    std::uint8_t* data_ = nullptr;
    std::size_t room_ = 0;
    std::size_t size_ = 0;
    std::size_t total_;
    bool fixed_ = false;
};

// Copies n bytes in 16-byte steps: reads and writes up to 15 bytes past n.
inline void wideCopy(std::uint8_t* dst, const std::uint8_t* src, std::size_t n) {
    std::uint8_t* const end = dst + n;
    do {
        std::memcpy(dst, src, 16);
        dst += 16;
        src += 16;
    } while (dst < end);
}

// Appends a match copy of n bytes at distance d >= 1 (each byte a copy of the
// byte d before it, so short distances repeat a pattern). Writes up to 15
// bytes past n; the d bytes before dst must be output already.
inline void matchCopy(std::uint8_t* dst, std::size_t d, std::size_t n) {
    if (n == 0) return;
    const std::uint8_t* src = dst - d;
    if (d >= 16) {
        wideCopy(dst, src, n);
        return;
    }
    std::uint8_t* const end = dst + n;
    if (d < 8) {
        // Lay down the first 8 bytes one by one; after that the pattern
        // also repeats at a distance of a multiple of d that is at least 8.
        for (int i = 0; i < 8; ++i) dst[i] = src[i];
        dst += 8;
        d *= (8 + d - 1) / d;
        src = dst - d;
        if (dst >= end) return;
    }
    do {
        std::memcpy(dst, src, 8);
        dst += 8;
        src += 8;
    } while (dst < end);
}

// Appends a match copy as matchCopy does, writing nothing past n.
inline void exactMatchCopy(std::uint8_t* dst, std::size_t d, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) dst[i] = dst[i - d];
}

}  // namespace saylark::LZFSE::detail
