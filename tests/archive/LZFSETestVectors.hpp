/*
 * Loads pairs of compressed and plain bytes from the fixture directory, and builds or patches
 * streams for decoder tests. A test either picks a loaded pair by name or joins small block
 * builders into a stream. The put and get helpers copy integers in the host's byte order, so they
 * match the little-endian layout on a little-endian host; u32 spells that order out itself.
 */
#pragma once
// The LZFSE test vectors of the shared fixtures, and small helpers for
// building and patching streams by hand.

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "support/TestSupport.hpp"

namespace saylark::test::lzfse {

using Bytes = std::vector<std::uint8_t>;

struct Vector {
    std::string name;
    Bytes compressed;
    Bytes original;
    bool fromReferenceEncoder;  // false for the rewritten ones in derived/
};

// Every vector, or nothing when the fixtures are absent.
inline std::vector<Vector> loadVectors() {
    struct Entry {
        const char* name;
        const char* compressed;
        const char* original;
        bool fromReferenceEncoder;
    };
    // Paths are relative to lzfse/. Two entries may share one original: text-4096 and text-4096.v1
    // must both decode to text-4096.txt.
    static const Entry entries[] = {
        {"empty", "empty.bin.lzfse", "empty.bin", true},
        {"one-byte", "one-byte.bin.lzfse", "one-byte.bin", true},
        {"seven-bytes", "seven-bytes.bin.lzfse", "seven-bytes.bin", true},
        {"random-100", "random-100.bin.lzfse", "random-100.bin", true},
        {"text-100", "text-100.txt.lzfse", "text-100.txt", true},
        {"text-4095", "text-4095.txt.lzfse", "text-4095.txt", true},
        {"text-4096", "text-4096.txt.lzfse", "text-4096.txt", true},
        {"json-300k", "json-300k.json.lzfse", "json-300k.json", true},
        {"random-1m", "random-1m.bin.lzfse", "random-1m.bin", true},
        {"repeat-200k", "repeat-200k.bin.lzfse", "repeat-200k.bin", true},
        {"far-repeat-200k", "far-repeat-200k.bin.lzfse", "far-repeat-200k.bin", true},
        {"text-4096.v1", "derived/text-4096.v1.lzfse", "text-4096.txt", false},
        {"json-300k.v1", "derived/json-300k.v1.lzfse", "json-300k.json", false},
        {"multi-type", "derived/multi-type.lzfse", "derived/multi-type.bin", false},
    };
    std::vector<Vector> vectors;
    for (const auto& e : entries) {
        const auto c = fixture(std::string("lzfse/") + e.compressed);
        const auto o = fixture(std::string("lzfse/") + e.original);
        // One absent file drops what was already collected, so a caller gets the whole set or an
        // empty one, never a part.
        if (!c || !o) return {};
        vectors.push_back({e.name, readBytes(*c), readBytes(*o), e.fromReferenceEncoder});
    }
    return vectors;
}

// The result refers into the caller's vector, which must outlive it. An unknown name throws, and
// so does any name when the fixtures are absent.
inline const Vector& vectorNamed(const std::vector<Vector>& vectors, const std::string& name) {
    for (const auto& v : vectors)
        if (v.name == name) return v;
    throw std::runtime_error("no LZFSE vector " + name);
}

// No bounds check: at + 2 must not pass the end. memcpy allows an unaligned offset.
inline void put16(Bytes& b, std::size_t at, std::uint16_t v) { std::memcpy(b.data() + at, &v, 2); }
inline void put32(Bytes& b, std::size_t at, std::uint32_t v) { std::memcpy(b.data() + at, &v, 4); }
inline std::uint32_t get32(const Bytes& b, std::size_t at) {
    std::uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}
inline std::uint64_t get64(const Bytes& b, std::size_t at) {
    std::uint64_t v;
    std::memcpy(&v, b.data() + at, 8);
    return v;
}

// Sets bits first...first+width-1 of the little-endian u64 at `at`.
inline void putBits64(Bytes& b, std::size_t at, int first, int width, std::uint64_t value) {
    std::uint64_t w = get64(b, at);
    // The width must stay below 64, since shifting a u64 by 64 is undefined. With first 4 and
    // width 3 the mask is 7 << 4 = 0x70.
    const std::uint64_t mask = ((std::uint64_t(1) << width) - 1) << first;
    // Bits of the value above the width are cut off: 9 in a field of width 3 is stored as 1. Bits
    // outside the mask are kept.
    w = (w & ~mask) | ((value << first) & mask);
    std::memcpy(b.data() + at, &w, 8);
}

inline Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Hand-made blocks.
inline Bytes magic(const char (&m)[5]) { return Bytes(m, m + 4); }
inline Bytes u32(std::uint32_t v) {
    return {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
}
inline Bytes rawBlock(const Bytes& data) { return concat({magic("bvx-"), u32(std::uint32_t(data.size())), data}); }
// The payload length is derived, but outputBytes is written as given, so it can disagree with what
// the payload decodes to.
inline Bytes lzvnBlock(std::uint32_t outputBytes, const Bytes& payload) {
    return concat({magic("bvxn"), u32(outputBytes), u32(std::uint32_t(payload.size())), payload});
}
// lzvnBlock does not append this; a payload that needs an end marker must include it.
inline Bytes lzvnEnd() { return {0x06, 0, 0, 0, 0, 0, 0, 0}; }
inline Bytes endBlock() { return magic("bvx$"); }

// A stream written by hand and what decoding it must give: its bytes, or
// nothing when the decoder must refuse it.
struct HandMadeStream {
    const char* what;
    Bytes stream;
    // An optional holding empty bytes means success with no output, which differs from nothing.
    std::optional<Bytes> expected;
};

}  // namespace saylark::test::lzfse
