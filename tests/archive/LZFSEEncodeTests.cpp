#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>

#include "SaylarkCore/archive/lzfse/LZFSE.hpp"
#include "SaylarkCore/archive/lzfse/LzfseBlockWriter.hpp"
#include "SaylarkCore/archive/lzfse/LzfseEncoder.hpp"
#include "archive/LZFSETestVectors.hpp"

namespace saylark {
namespace {

using namespace test::lzfse;

TEST(LZFSEEncode, ReproducesEveryReferenceVector) {
    const auto vectors = loadVectors();
    if (vectors.empty()) GTEST_SKIP() << test::missingFixture("lzfse");
    for (const auto& v : vectors) {
        if (!v.fromReferenceEncoder) continue;
        const Bytes ours = LZFSE::encode(v.original);
        EXPECT_LE(ours.size(), v.compressed.size()) << v.name;
        EXPECT_TRUE(ours == v.compressed) << v.name << " differs from the vector";
        EXPECT_EQ(LZFSE::decode(ours), v.original) << v.name;
    }
}

// Deterministic inputs of several characters.
Bytes randomBytes(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& c : b) c = static_cast<std::uint8_t>(rng());
    return b;
}

Bytes wordText(std::size_t n, unsigned seed) {
    static const char* words[] = {"the",      "message", "arrived", "late",  "tonight", "we",     "should", "call",
                                  "tomorrow", "about",   "dinner",  "plans", "and",     "photos", "from",   "Lisbon"};
    std::mt19937 rng(seed);
    std::string s;
    while (s.size() < n) {
        s += words[rng() % 16];
        s += rng() % 9 == 0 ? ". " : " ";
    }
    s.resize(n);
    return Bytes(s.begin(), s.end());
}

Bytes runs(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes b;
    while (b.size() < n)
        b.insert(b.end(), std::min<std::size_t>(1 + rng() % 3000, n - b.size()), std::uint8_t(rng() % 4));
    return b;
}

// A random block repeated far apart, with distances near the largest.
Bytes farRepeats(std::size_t n, unsigned seed) {
    const Bytes unit = randomBytes(250000, seed);
    Bytes b;
    while (b.size() < n)
        b.insert(b.end(), unit.begin(), unit.begin() + std::ptrdiff_t(std::min(unit.size(), n - b.size())));
    return b;
}

std::string firstMagic(const Bytes& stream) { return std::string(stream.begin(), stream.begin() + 4); }

// Walks the blocks of one of our streams, checking each v2 block against
// the format's per-block limits (the reference encoder's margins: at most
// 9992 triples and 39984 literals). Returns the block magics in order.
std::vector<std::string> checkBlocks(const Bytes& s) {
    std::vector<std::string> kinds;
    std::size_t at = 0;
    while (at + 4 <= s.size()) {
        const std::string kind(s.begin() + std::ptrdiff_t(at), s.begin() + std::ptrdiff_t(at) + 4);
        kinds.push_back(kind);
        if (kind == "bvx$") break;
        if (kind == "bvx-") {
            at += 8 + get32(s, at + 4);
        } else if (kind == "bvxn") {
            at += 12 + get32(s, at + 8);
        } else if (kind == "bvx2") {
            const std::uint64_t w0 = get64(s, at + 8), w1 = get64(s, at + 16), w2 = get64(s, at + 24);
            EXPECT_LE(w0 & 0xFFFFF, 39984u);
            EXPECT_LE((w0 >> 40) & 0xFFFFF, 9992u);
            EXPECT_EQ(w0 >> 63, 0u);
            EXPECT_EQ(w1 >> 63, 0u);
            EXPECT_EQ(w2 >> 62, 0u);
            at += (w2 & 0xFFFFFFFF) + ((w0 >> 20) & 0xFFFFF) + ((w1 >> 40) & 0xFFFFF);
        } else {
            ADD_FAILURE() << "unexpected block " << kind;
            break;
        }
    }
    EXPECT_EQ(at + 4, s.size()) << "the stream ends with its end block";
    return kinds;
}

TEST(LZFSEEncode, RoundTripsAcrossBlockKindThresholds) {
    struct Kind {
        const char* name;
        Bytes (*make)(std::size_t, unsigned);
    };
    const Kind kinds[] = {{"random", randomBytes}, {"text", wordText}, {"runs", runs}, {"far repeats", farRepeats}};
    const std::size_t sizes[] = {0, 1, 7, 8, 9, 100, 4095, 4096, 4097, 65539, 300000, 1100000};
    for (const auto& kind : kinds) {
        for (const std::size_t n : sizes) {
            const Bytes input = kind.make(n, static_cast<unsigned>(n));
            const Bytes stream = LZFSE::encode(input);
            const auto blocks = checkBlocks(stream);
            ASSERT_FALSE(blocks.empty());
            if (n < 8) {
                EXPECT_EQ(blocks.front(), "bvx-") << kind.name << " " << n;
            } else if (n < 4096) {
                EXPECT_TRUE(blocks.front() == "bvxn" || blocks.front() == "bvx-") << kind.name << " " << n;
                if (blocks.front() == "bvxn") {
                    EXPECT_LT(stream.size(), n + 16) << kind.name << " " << n;
                }
            } else {
                EXPECT_EQ(blocks.front(), "bvx2") << kind.name << " " << n;
            }
            EXPECT_EQ(LZFSE::decode(stream), input) << kind.name << " " << n;
        }
    }
    // Short text shrinks with LZVN; short random bytes stay raw.
    EXPECT_EQ(firstMagic(LZFSE::encode(wordText(4000, 1))), "bvxn");
    EXPECT_EQ(firstMagic(LZFSE::encode(randomBytes(4000, 1))), "bvx-");
    // A long input is cut into several blocks.
    EXPECT_GT(checkBlocks(LZFSE::encode(wordText(1100000, 2))).size(), 3u);
}

// Hands the input to a stream encoder in pieces of ever-changing sizes.
Bytes encodeInPieces(const Bytes& input) {
    LZFSE::StreamEncoder pieces;
    std::size_t at = 0, step = 1;
    while (at < input.size()) {
        const std::size_t take = std::min(step, input.size() - at);
        pieces.add(std::span<const std::uint8_t>(input).subspan(at, take));
        at += take;
        step = step * 7 % 300007 + 1;
    }
    return pieces.finish();
}

// Long inputs are compressed in segments: whether whole or in pieces of any
// size, the bytes are the same, every block keeps to the format's limits,
// and the stream is at most 1% larger than one stream of the whole. Up to
// kWholeInput, the stream is the one stream.
TEST(LZFSEEncode, SegmentsOfLongInputs) {
    for (const std::size_t n :
         {LZFSE::kWholeInput, LZFSE::kWholeInput + 1, LZFSE::kWholeInput + 2 * LZFSE::kSegmentSize + 12345}) {
        SCOPED_TRACE(n);
        const Bytes input = wordText(n, unsigned(n));
        Bytes single;
        LZFSE::detail::appendLzfseBlocks(input, single);
        single.insert(single.end(), {'b', 'v', 'x', '$'});

        const Bytes whole = LZFSE::encode(input);
        EXPECT_TRUE(encodeInPieces(input) == whole);
        // Handed to an output instead, the stream comes out in order, the
        // same bytes, and finish() keeps none of it.
        Bytes streamed;
        LZFSE::StreamEncoder out(
            [&](std::span<const std::uint8_t> bytes) { streamed.insert(streamed.end(), bytes.begin(), bytes.end()); });
        out.add(input);
        EXPECT_TRUE(out.finish().empty());
        EXPECT_TRUE(streamed == whole);
        EXPECT_EQ(LZFSE::decode(whole), input);
        checkBlocks(whole);
        if (n <= LZFSE::kWholeInput) EXPECT_TRUE(whole == single);
        else EXPECT_LE(double(whole.size()), 1.01 * double(single.size()));
    }
}

// Inputs that end at, just past or just short of a segment's or a decoding
// stretch's edge, of every kind of content, decode to themselves, the same
// whether handed over whole or in pieces, in blocks within the limits.
TEST(LZFSEEncode, SegmentEdgesOfEveryKindOfInput) {
    struct Kind {
        const char* name;
        Bytes (*make)(std::size_t, unsigned);
    };
    const Kind kinds[] = {{"random", randomBytes}, {"text", wordText}, {"runs", runs}, {"far repeats", farRepeats}};
    const std::size_t seg = LZFSE::kSegmentSize, stretch = LZFSE::kDecodeStretch;
    const std::size_t sizes[] = {5 * seg, 5 * seg + 1, 5 * seg + 9,        6 * seg - 1,
                                 stretch, stretch + 3, stretch + seg + 100};
    for (const auto& kind : kinds) {
        for (const std::size_t n : sizes) {
            SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(n));
            const Bytes input = kind.make(n, static_cast<unsigned>(n));
            const Bytes stream = LZFSE::encode(input);
            checkBlocks(stream);
            EXPECT_TRUE(encodeInPieces(input) == stream);
            EXPECT_EQ(LZFSE::decode(stream), input);
        }
    }
    // Incompressible input grows by no more than its block headers.
    const Bytes noise = randomBytes(stretch + seg, 3);
    EXPECT_LT(LZFSE::encode(noise).size(), noise.size() + noise.size() / 50);
}

// A segment matches into the end of the one before it, except where a
// decoding stretch starts: there it begins afresh, so that the stretch can
// be decoded on its own. A random stretch repeated just across a cut shows
// which: it shrinks to a match, or stays as literals.
TEST(LZFSEEncode, SegmentsReachBackWithinAStretchOnly) {
    constexpr std::size_t kRepeat = 40000;
    const Bytes unit = randomBytes(kRepeat, 11);
    const auto repeatedAcross = [&](std::size_t cut) {
        Bytes input = randomBytes(LZFSE::kDecodeStretch + 2 * LZFSE::kSegmentSize, 12);
        std::copy(unit.begin(), unit.end(), input.begin() + std::ptrdiff_t(cut - kRepeat));
        std::copy(unit.begin(), unit.end(), input.begin() + std::ptrdiff_t(cut));
        return input;
    };
    const Bytes plain = randomBytes(LZFSE::kDecodeStretch + 2 * LZFSE::kSegmentSize, 12);
    const std::size_t plainSize = LZFSE::encode(plain).size();
    {
        const Bytes input = repeatedAcross(3 * LZFSE::kSegmentSize);
        const Bytes stream = LZFSE::encode(input);
        EXPECT_LT(stream.size() + kRepeat / 2, plainSize) << "the repeat after a cut inside a stretch is a match";
        EXPECT_EQ(LZFSE::decode(stream), input);
    }
    {
        const Bytes input = repeatedAcross(LZFSE::kDecodeStretch);
        const Bytes stream = LZFSE::encode(input);
        EXPECT_GT(stream.size() + kRepeat / 100, plainSize) << "the repeat after a stretch's start stays literal";
        EXPECT_EQ(LZFSE::decode(stream), input);
    }
}

// Streams cut into independent segments of today's size, of the 1 MiB and
// 4 MiB of files written before, or not at all (whose matches reach back
// across every stretch the decoder would split at) all decode to their input.
TEST(LZFSEEncode, StreamsOfEverySegmentSizeDecode) {
    static_assert(LZFSE::kDecodeStretch == std::size_t(4) << 20, "files written with 4 MiB segments exist");
    const Bytes input = farRepeats(2 * LZFSE::kDecodeStretch + 12345, 5);
    for (const std::size_t segment : {LZFSE::kSegmentSize, std::size_t(1) << 20, LZFSE::kDecodeStretch, input.size()}) {
        SCOPED_TRACE(segment);
        Bytes stream;
        for (std::size_t at = 0; at < input.size(); at += segment)
            LZFSE::detail::appendLzfseBlocks(std::span(input).subspan(at, std::min(segment, input.size() - at)), stream);
        stream.insert(stream.end(), {'b', 'v', 'x', '$'});
        EXPECT_EQ(LZFSE::decode(stream), input);
    }
    EXPECT_EQ(LZFSE::decode(LZFSE::encode(input)), input);
}

// An output that fails stops the stream there: its exception comes back
// from add() or finish(), and nothing more goes out after it.
TEST(LZFSEEncode, AFailingOutputStopsTheStream) {
    const Bytes input = wordText(6 * LZFSE::kSegmentSize + 5, 7);
    for (const int failAt : {0, 2, 7}) {  // the first segment, a middle one, the end marker
        SCOPED_TRACE(failAt);
        int calls = 0, callsAfterFailure = 0;
        bool failed = false;
        const auto attempt = [&] {
            LZFSE::StreamEncoder encoder([&](std::span<const std::uint8_t>) {
                if (failed) ++callsAfterFailure;
                if (calls++ == failAt) {
                    failed = true;
                    throw std::runtime_error("disk full");
                }
            });
            for (std::size_t at = 0; at < input.size(); at += 65536)
                encoder.add(
                    std::span<const std::uint8_t>(input).subspan(at, std::min<std::size_t>(65536, input.size() - at)));
            encoder.finish();
        };
        EXPECT_THROW(attempt(), std::runtime_error);
        EXPECT_EQ(callsAfterFailure, 0);
    }
}

TEST(LZFSEEncode, RandomRoundTrips) {
    std::mt19937 rng(20261215);
    for (int i = 0; i < 60; ++i) {
        const std::size_t n = rng() % 20000;
        Bytes input = wordText(n, rng());
        // Sprinkle in random bytes and copies from far back.
        for (std::size_t k = 0; k < n / 50; ++k) input[rng() % n] = static_cast<std::uint8_t>(rng());
        EXPECT_EQ(LZFSE::decode(LZFSE::encode(input)), input) << "case " << i;
    }
}

// Single blocks written from chosen triples, to reach decoder checks that a
// sound encoder never triggers.
Bytes blockStream(const Bytes& prefix, std::vector<LZFSE::detail::EncoderTriple> triples, Bytes literals) {
    Bytes s = prefix.empty() ? Bytes{} : rawBlock(prefix);
    LZFSE::detail::appendLzfseBlock(triples, literals, s);
    s.insert(s.end(), {'b', 'v', 'x', '$'});
    return s;
}

TEST(LZFSEEncode, HandWrittenBlocksDecodeOrAreRefused) {
    const Bytes abc = {'a', 'b', 'c'};
    const HandMadeStream cases[] = {
        {"match-free triple, then a repeat of its distance", blockStream({}, {{3, 0, 1}, {0, 4, 1}}, abc),
         Bytes{'a', 'b', 'c', 'c', 'c', 'c', 'c'}},
        {"distance into the previous block", blockStream(abc, {{1, 3, 4}}, {'x'}),
         Bytes{'a', 'b', 'c', 'x', 'a', 'b', 'c'}},
        {"longest values of one triple", blockStream({}, {{315, 2359, 315}}, Bytes(315, 'q')), Bytes(315 + 2359, 'q')},
        {"first triple repeats a distance it has not got", blockStream(abc, {{0, 3, 0}}, {}), std::nullopt},
        {"distance before the start of the stream", blockStream(abc, {{1, 3, 5}}, {'x'}), std::nullopt},
        {"match-free triple with a distance before the start", blockStream({}, {{1, 0, 2}}, {'x'}), std::nullopt},
        {"more literals used than coded", blockStream({}, {{5, 0, 1}}, abc), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(LZFSE::decode(c.stream), c.expected) << c.what;
}

}  // namespace
}  // namespace saylark
