/*
 * Drives the decoder with stored streams, cut and damaged copies of them, and small streams
 * assembled by hand, and expects either the exact output or nothing. The stored vectors are loaded
 * anew by each test that needs them, and those tests are skipped if none are found; the hand-made
 * streams need no fixtures. Damage is applied to a copy at known header or payload offsets, so
 * each case aims at one particular check in the decoder.
 */
#include <gtest/gtest.h>

#include <functional>

#include "SaylarkCore/archive/lzfse/LZFSE.hpp"
#include "archive/LZFSETestVectors.hpp"

namespace saylark {
namespace {

using namespace test::lzfse;

// Expands to a declaration and an `if`, so it has to stand as a statement of its own in the test
// body: the variable must stay in scope, and GTEST_SKIP returns from the enclosing function.
// Without the skip, the loops over an empty list would pass having checked nothing.
#define REQUIRE_VECTORS(vectors)        \
    const auto vectors = loadVectors(); \
    if (vectors.empty()) GTEST_SKIP() << test::missingFixture("lzfse")

TEST(LZFSEDecode, EveryVectorDecodesToItsOriginal) {
    REQUIRE_VECTORS(vectors);
    for (const auto& v : vectors) {
        const auto out = LZFSE::decode(v.compressed);
        // Stops the test here on failure, because the next line dereferences the result.
        ASSERT_TRUE(out) << v.name;
        EXPECT_TRUE(*out == v.original) << v.name;
    }
}

TEST(LZFSEDecode, OutputCapIsHonouredExactly) {
    REQUIRE_VECTORS(vectors);
    for (const auto& v : vectors) {
        EXPECT_TRUE(LZFSE::decode(v.compressed, v.original.size())) << v.name;
        // For an empty original, size() - 1 would wrap round to the largest size_t and set no
        // limit at all.
        if (!v.original.empty()) {
            EXPECT_FALSE(LZFSE::decode(v.compressed, v.original.size() - 1)) << v.name;
        }
    }
    // Output spread over several blocks counts as a whole.
    const auto& multi = vectorNamed(vectors, "multi-type");
    EXPECT_FALSE(LZFSE::decode(multi.compressed, 4096));
}

TEST(LZFSEDecode, EveryTruncationGivesNothing) {
    REQUIRE_VECTORS(vectors);
    // One stream of each block kind, and the mixed one: cut at every byte,
    // so every header field of every kind is cut somewhere.
    for (const char* name : {"one-byte", "text-100", "text-4096", "text-4096.v1", "multi-type"}) {
        const auto& v = vectorNamed(vectors, name);
        // Runs from the empty stream to one that lacks just its last byte; the full length is left
        // out because it decodes.
        for (std::size_t n = 0; n < v.compressed.size(); ++n) {
            const Bytes cut(v.compressed.begin(), v.compressed.begin() + std::ptrdiff_t(n));
            EXPECT_FALSE(LZFSE::decode(cut)) << name << " cut to " << n;
        }
    }
}

// Byte offsets in the single v2 block of text-4096 and the v1 block of its
// rewritten form (see their headers): literal payload 632 bytes with 3
// padding bits, L,M,D payload 1048 bytes with 4.
constexpr std::size_t kV2HeaderSize = 180;
// One past the last literal byte, 180 + 632 = 812, so the byte holding the literal padding bits is
// at 811.
constexpr std::size_t kV2LiteralEnd = kV2HeaderSize + 632;
// One past the last L,M,D byte, 812 + 1048 = 1860, which is also where the next block begins.
constexpr std::size_t kV2LmdEnd = kV2LiteralEnd + 1048;

TEST(LZFSEDecode, DamagedStreamsGiveNothing) {
    REQUIRE_VECTORS(vectors);
    struct Case {
        const char* what;
        const char* vector;
        std::function<void(Bytes&)> damage;
    };
    // The helpers take a byte offset into the stream, and putBits64 also a shift and a width
    // within the 64-bit word there. In a v2 block, the word at 8 has the literal count in bits 0
    // to 19 and the triple count in bits 40 to 59, and the low half of the word at 24 is the
    // header size. Many values sit just past a limit: L and M states run from 0 to 63, so 64 is
    // refused. In the v1 header the literal frequencies are 16-bit entries from offset 258, so
    // that of 'e' (101) lies at 258 + 202 = 460.
    const Case cases[] = {
        // Framing.
        {"unknown first magic", "text-4096", [](Bytes& b) { b[3] = 'z'; }},
        {"zero magic", "one-byte", [](Bytes& b) { put32(b, 0, 0); }},
        {"unknown end magic", "text-100", [](Bytes& b) { b[b.size() - 1] = '%'; }},
        {"raw length past the input", "one-byte", [](Bytes& b) { put32(b, 4, 2); }},
        {"raw length 4 GiB", "one-byte", [](Bytes& b) { put32(b, 4, 0xFFFFFFFF); }},
        {"LZVN payload past the input", "text-100", [](Bytes& b) { put32(b, 8, 0xFFFFFFFF); }},
        {"LZVN output size 4 GiB", "text-100", [](Bytes& b) { put32(b, 4, 0xFFFFFFFF); }},
        {"LZVN output size one short", "text-100", [](Bytes& b) { put32(b, 4, 99); }},
        {"LZVN output size one long", "text-100", [](Bytes& b) { put32(b, 4, 101); }},
        {"v2 output size 4 GiB", "text-4096", [](Bytes& b) { put32(b, 4, 0xFFFFFFFF); }},
        {"v2 output size one short", "text-4096", [](Bytes& b) { put32(b, 4, 4095); }},
        {"v1 literal payload 4 GiB", "text-4096.v1", [](Bytes& b) { put32(b, 20, 0xFFFFFFFF); }},
        {"v2 header size 4 GiB", "text-4096", [](Bytes& b) { putBits64(b, 24, 0, 32, 0xFFFFFFFF); }},
        // v2 fields.
        {"v2 header size below 32", "text-4096", [](Bytes& b) { putBits64(b, 24, 0, 32, 31); }},
        {"v2 header without its frequencies", "text-4096", [](Bytes& b) { putBits64(b, 24, 0, 32, 32); }},
        {"v2 frequency codes overrun the header", "text-4096",
         [](Bytes& b) { putBits64(b, 24, 0, 32, kV2HeaderSize - 1); }},
        {"v2 a whole unused header byte", "text-4096", [](Bytes& b) { putBits64(b, 24, 0, 32, kV2HeaderSize + 1); }},
        {"v2 too many literals", "text-4096", [](Bytes& b) { putBits64(b, 8, 0, 20, 40001); }},
        {"v2 too many triples", "text-4096", [](Bytes& b) { putBits64(b, 8, 40, 20, 10001); }},
        {"v2 fewer triples than coded", "text-4096", [](Bytes& b) { putBits64(b, 8, 40, 20, 517); }},
        {"v2 more literals than coded", "text-4096", [](Bytes& b) { putBits64(b, 8, 0, 20, 1076); }},
        {"v2 L state 64", "text-4096", [](Bytes& b) { putBits64(b, 24, 32, 10, 64); }},
        {"v2 M state 64", "text-4096", [](Bytes& b) { putBits64(b, 24, 42, 10, 64); }},
        {"v2 D state 256", "text-4096", [](Bytes& b) { putBits64(b, 24, 52, 10, 256); }},
        {"v2 first frequency code changed", "text-4096", [](Bytes& b) { b[32] ^= 0x10; }},
        {"literal padding bit set", "text-4096", [](Bytes& b) { b[kV2LiteralEnd - 1] |= 0x80; }},
        {"L,M,D padding bit set", "text-4096", [](Bytes& b) { b[kV2LmdEnd - 1] |= 0x80; }},
        // v1 fields.
        {"v1 literal bits positive", "text-4096.v1", [](Bytes& b) { put32(b, 28, 1); }},
        {"v1 L,M,D bits below -8", "text-4096.v1", [](Bytes& b) { put32(b, 40, std::uint32_t(-9)); }},
        {"v1 literal state 1024", "text-4096.v1", [](Bytes& b) { put16(b, 36, 1024); }},
        {"v1 D state 256", "text-4096.v1", [](Bytes& b) { put16(b, 48, 256); }},
        {"v1 L frequencies over 64", "text-4096.v1", [](Bytes& b) { put16(b, 50, std::uint16_t(b[50] + 1)); }},
        {"v1 L frequencies under 64", "text-4096.v1", [](Bytes& b) { put16(b, 50, std::uint16_t(b[50] - 1)); }},
        {"v1 literal frequencies over 1024", "text-4096.v1", [](Bytes& b) { put16(b, 258 + 2 * 'e', 1024); }},
        {"v1 too many triples", "text-4096.v1", [](Bytes& b) { put32(b, 16, 10001); }},
        // LZFSE payloads: the distance of the first triple of the second
        // block pointed before the start of the stream by removing the first.
        {"v2 blocks matching into a missing block", "json-300k", [](Bytes& b) { b.erase(b.begin(), b.begin() + 31648); }},
        {"v2 streams overspent", "text-4096",
         [](Bytes& b) {
             // Sets the L,M,D payload size to 8 bytes. Together with the erase below, this keeps
             // the framing consistent, so the failure has to come from the bit stream running out
             // and not from a misplaced next block.
             putBits64(b, 16, 40, 20, 8);
             // Keeps the first 8 payload bytes and removes the other 1040, from 820 up to 1860, so
             // that the end block directly follows the shortened payload.
             b.erase(b.begin() + kV2LiteralEnd + 8, b.begin() + kV2LmdEnd);
         }},
    };
    for (const auto& c : cases) {
        // Works on a copy, since several cases damage the same vector.
        Bytes b = vectorNamed(vectors, c.vector).compressed;
        c.damage(b);
        EXPECT_FALSE(LZFSE::decode(b)) << c.what;
    }
}

TEST(LZFSEDecode, HandMadeStreams) {
    const Bytes abc = {'a', 'b', 'c'};
    // An expected nullopt means the stream must be refused. In the first case 0xE3 copies three
    // literals, and 0x10 0x01 is a match of length 5 at distance 1, which repeats 'c' and makes
    // the announced 8 bytes. In the raw-block case, 0x00 0x03 copies 3 bytes from distance 3, so
    // matches may cross block borders, but the previous distance starts unset in each LZVN block.
    // The v2 block with a 32-byte header has no tables and is accepted because it has nothing to
    // decode; the same header size is refused above, where symbols remain.
    const HandMadeStream cases[] = {
        {"literals, then a match repeating the last byte",
         concat({lzvnBlock(8, concat({{0xE3, 'a', 'b', 'c', 0x10, 0x01}, lzvnEnd()})), endBlock()}),
         Bytes{'a', 'b', 'c', 'c', 'c', 'c', 'c', 'c'}},
        {"no-ops are skipped",
         concat({lzvnBlock(3, concat({{0x0E, 0xE3, 'a', 'b', 'c', 0x16}, lzvnEnd()})), endBlock()}), abc},
        {"a match reaching back into an earlier raw block",
         concat({rawBlock(abc), lzvnBlock(3, concat({{0x00, 0x03}, lzvnEnd()})), endBlock()}), concat({abc, abc})},
        {"bytes after the end block are ignored", concat({rawBlock(abc), endBlock(), {1, 2, 3}}), abc},
        {"an empty raw block", concat({rawBlock({}), rawBlock(abc), endBlock()}), abc},
        {"distance before the start of the output",
         concat({lzvnBlock(3, concat({{0x00, 0x01}, lzvnEnd()})), endBlock()}), std::nullopt},
        {"distance 0", concat({rawBlock(abc), lzvnBlock(3, concat({{0x00, 0x00}, lzvnEnd()})), endBlock()}),
         std::nullopt},
        {"large distance before the start",
         concat({rawBlock(abc), lzvnBlock(3, concat({{0x07, 0x04, 0x00}, lzvnEnd()})), endBlock()}), std::nullopt},
        {"previous distance unset in a new block",
         concat({rawBlock(abc), lzvnBlock(3, concat({{0xF3}, lzvnEnd()})), endBlock()}), std::nullopt},
        {"previous-distance instruction with none",
         concat({rawBlock(abc), lzvnBlock(4, concat({{0x46, 'x'}, lzvnEnd()})), endBlock()}), std::nullopt},
        {"invalid opcode", concat({lzvnBlock(3, concat({{0x70, 'a', 'b', 'c'}, lzvnEnd()})), endBlock()}), std::nullopt},
        {"no end instruction", concat({lzvnBlock(3, {0xE3, 'a', 'b', 'c'}), endBlock()}), std::nullopt},
        {"bytes after the end instruction",
         concat({lzvnBlock(3, concat({{0xE3, 'a', 'b', 'c'}, lzvnEnd(), {0}})), endBlock()}), std::nullopt},
        {"literal run past the payload",
         concat({lzvnBlock(200, concat({{0xE0, 200 - 16}, abc, lzvnEnd()})), endBlock()}), std::nullopt},
        {"more output than announced", concat({lzvnBlock(2, concat({{0xE3, 'a', 'b', 'c'}, lzvnEnd()})), endBlock()}),
         std::nullopt},
        {"block announcing no output", concat({lzvnBlock(0, lzvnEnd()), endBlock()}), std::nullopt},
        {"a v2 block with no tables and nothing to decode",
         concat({magic("bvx2"), u32(0), u32(0), u32(0x70000000), u32(0), u32(0x70000000), u32(32), u32(0),
                 rawBlock(abc), endBlock()}),
         abc},
        {"no end block", rawBlock(abc), std::nullopt},
        {"nothing at all", Bytes{}, std::nullopt},
    };
    for (const auto& c : cases) {
        // Comparing optionals covers both outcomes: a refused stream equals nullopt, and an
        // accepted one must match byte for byte.
        EXPECT_EQ(LZFSE::decode(c.stream), c.expected) << c.what;
    }
}

TEST(LZFSEDecode, AnySingleBitFlipIsSafe) {
    REQUIRE_VECTORS(vectors);
    // Damage need not always be detectable (a literal byte may just change),
    // but decoding never misbehaves, and a block never yields a size other
    // than the one its header announces.
    for (const char* name : {"text-100", "text-4096", "text-4096.v1"}) {
        const auto& v = vectorNamed(vectors, name);
        for (std::size_t i = 0; i < v.compressed.size(); ++i) {
            for (int bit = 0; bit < 8; ++bit) {
                // Takes a new copy for each flip, so that flips never add up.
                Bytes b = v.compressed;
                b[i] ^= std::uint8_t(1 << bit);
                // The cap of 1 MiB bounds the output when a flip lands in a size field, whose high
                // bits could announce gigabytes.
                const auto out = LZFSE::decode(b, 1 << 20);
                if (out) {
                    // Since every accepted result must have the original size, a flip that changes
                    // the announced size has to be refused: text-100 with the lowest size bit
                    // flipped announces 101 bytes, which its payload does not produce.
                    EXPECT_EQ(out->size(), v.original.size()) << name << " byte " << i << " bit " << bit;
                }
            }
        }
    }
}

}  // namespace
}  // namespace saylark
