// Message bodies: the real samples through both ways in, the order in which
// decode tries them, damaged bodies, and the cleaning of decoded texts.

#include "SaylarkCore/messages/TypedStream.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SaylarkCore/base/UTF8.hpp"
#include "messages/TypedStreamFixtures.hpp"
#include "support/TestSupport.hpp"

namespace saylark {
namespace {

using test::RealBody;
using TypedStream::Decoded;
using TypedStream::Decoder;

std::vector<std::uint8_t> bytesOf(std::string_view s) { return {s.begin(), s.end()}; }

const RealBody& bodyNamed(const std::vector<RealBody>& bodies, const std::string& name) {
    for (const auto& b : bodies) {
        if (b.name == name) return b;
    }
    throw std::runtime_error("no sample " + name);
}

#define REQUIRE_BODIES(var, loader)             \
    const std::vector<RealBody> var = loader(); \
    if (var.empty()) GTEST_SKIP() << test::missingFixture("real/streamtyped")

TEST(TypedStreamRealBodies, BothWaysGiveEveryExpectedText) {
    REQUIRE_BODIES(bodies, test::streamtypedBodies);
    ASSERT_EQ(bodies.size(), 7u);
    int agreeing = 0;
    for (const auto& body : bodies) {
        SCOPED_TRACE(body.name);
        const TypedStream::BothDecoded both = TypedStream::decodeBoth(body.bytes);
        // Every sample but the inconsistent ExtraData has a text, and both
        // ways must find exactly it; neither may read ExtraData.
        EXPECT_EQ(both.foundation, body.expected);
        EXPECT_EQ(both.own, body.expected);
        EXPECT_EQ(TypedStream::ownDecode(body.bytes), body.expected);
        if (body.expected) {
            EXPECT_EQ(TypedStream::decode(body.bytes), (Decoded{*body.expected, Decoder::foundation}));
        } else {
            EXPECT_EQ(TypedStream::decode(body.bytes), std::nullopt);
        }
        agreeing += both.foundation == both.own;
    }
    EXPECT_EQ(agreeing, 7);
}

TEST(TypedStreamRealBodies, CleaningLeavesOnlyTheMultiPartTextChanged) {
    REQUIRE_BODIES(bodies, test::streamtypedBodies);
    for (const auto& body : bodies) {
        if (!body.expected) continue;
        SCOPED_TRACE(body.name);
        const std::string cleaned = TypedStream::clean(*body.expected);
        EXPECT_EQ(cleaned, body.name == "MultiPart" ? "test 1test 2 test 3" : *body.expected);
    }
}

TEST(TypedStreamRealBodies, EditHistoryVersionsReadAlike) {
    REQUIRE_BODIES(bodies, test::editHistoryBodies);
    const std::string url = "https://";
    const std::vector<std::string> expected = {
        "First message  ",
        "Edit 1",
        "Edit 2",
        "Edited message",  // Edited, part 0
        "here we go!",
        "",  // EditedToLink, part 1
        "This is a normal message",
        "",
        "And edit it back to a normal message...",  // EditedToLinkAndBack
    };
    ASSERT_EQ(bodies.size(), expected.size());
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        SCOPED_TRACE(bodies[i].name);
        const auto both = TypedStream::decodeBoth(bodies[i].bytes);
        ASSERT_TRUE(both.foundation.has_value());
        EXPECT_EQ(both.own, both.foundation);
        texts.push_back(*both.foundation);
        if (!expected[i].empty()) {
            EXPECT_EQ(texts.back(), expected[i]);
        }
    }
    // The two link versions hold the same 55-character address; the second
    // has a 14-character lead in front of it.
    EXPECT_EQ(texts[5].size(), 55u);
    EXPECT_EQ(texts[5].rfind(url, 0), 0u);
    EXPECT_EQ(texts[7], "Edit to a url " + texts[5]);
}

TEST(TypedStreamRealBodies, EveryTruncationIsRefusedByTheReader) {
    REQUIRE_BODIES(bodies, test::streamtypedBodies);
    for (const auto& body : bodies) {
        SCOPED_TRACE(body.name);
        for (std::size_t n = 0; n < body.bytes.size(); ++n) {
            const std::span<const std::uint8_t> prefix(body.bytes.data(), n);
            const auto both = TypedStream::decodeBoth(prefix);
            // The root's end byte is the last one, so no prefix is a whole stream.
            EXPECT_EQ(both.foundation, std::nullopt) << "cut at " << n;
            // The scanner sees only the text bytes: a cut after them keeps
            // the text, a cut inside or before them gives nothing.
            if (both.own) {
                EXPECT_EQ(both.own, body.expected) << "cut at " << n;
            }
            const auto decoded = TypedStream::decode(prefix);
            if (decoded) {
                EXPECT_EQ(decoded->decoder, Decoder::own);
            }
        }
    }
}

TEST(TypedStreamRealBodies, FlippedBytesNeverGiveIllFormedText) {
    REQUIRE_BODIES(bodies, test::streamtypedBodies);
    int refused = 0, read = 0;
    for (const auto& body : bodies) {
        for (std::size_t at = 0; at < body.bytes.size(); ++at) {
            for (std::uint8_t mask : {0x01, 0x10, 0x80, 0xFF}) {
                std::vector<std::uint8_t> damaged = body.bytes;
                damaged[at] ^= mask;
                const auto both = TypedStream::decodeBoth(damaged);
                for (const auto& text : {both.foundation, both.own}) {
                    if (text) {
                        EXPECT_TRUE(UTF8::isValid(*text)) << body.name << " byte " << at;
                    }
                }
                (both.foundation ? read : refused) += 1;
            }
        }
    }
    // Most single flips break the structure; flips inside texts and
    // attribute values that keep it whole are still read.
    EXPECT_GT(refused, 0);
    EXPECT_GT(read, 0);
}

TEST(TypedStreamDecode, TriesTheReaderFirstAndTheScannerSecond) {
    REQUIRE_BODIES(bodies, test::streamtypedBodies);
    // The reader's empty text is a result: the scanner is not consulted.
    EXPECT_EQ(TypedStream::decode(bodyNamed(bodies, "Blank").bytes), (Decoded{"", Decoder::foundation}));

    // Without its last byte (the root's end) the reader refuses the body,
    // and the scanner still finds the text.
    std::vector<std::uint8_t> cut = bodyNamed(bodies, "URL").bytes;
    cut.pop_back();
    EXPECT_EQ(TypedStream::decode(cut), (Decoded{"https://github.com/ReagentX/Logria", Decoder::own}));
    EXPECT_EQ(TypedStream::decodeBoth(cut),
              (TypedStream::BothDecoded{std::nullopt, "https://github.com/ReagentX/Logria"}));

    // Neither reads ExtraData.
    EXPECT_EQ(TypedStream::decode(bodyNamed(bodies, "ExtraData").bytes), std::nullopt);
}

TEST(TypedStreamDecode, ShortBodiesSkipTheReader) {
    // 13 to 15 bytes: too short for the reader, long enough for the scanner.
    for (const std::string body : {"xNSString+\x02hi", "xyNSString+\x02hi", "xyzNSString+\x02hi"}) {
        SCOPED_TRACE(body.size());
        EXPECT_EQ(TypedStream::decode(bytesOf(body)), (Decoded{"hi", Decoder::own}));
        EXPECT_EQ(TypedStream::decodeBoth(bytesOf(body)).foundation, std::nullopt);
        EXPECT_EQ(TypedStream::foundationDecode(bytesOf(body)), std::nullopt);
    }
    EXPECT_EQ(TypedStream::decode({}), std::nullopt);
    EXPECT_EQ(TypedStream::decodeBoth({}), (TypedStream::BothDecoded{}));
}

TEST(TypedStreamClean, RemovesPlaceholdersAndThenTrims) {
    struct Case {
        const char* name;
        std::string in;
        std::string out;
    };
    const std::vector<Case> cases = {
        {"no placeholder: untouched, spaces kept", "  word  ", "  word  "},
        {"no placeholder: line breaks kept", "\nword\t", "\nword\t"},
        {"empty", "", ""},
        {"object replacement, space, word, space, replacement", "\xEF\xBF\xBC word \xEF\xBF\xBD", "word"},
        {"placeholders inside are dropped without trimming inside",
         "\xEF\xBF\xBCtest 1\xEF\xBF\xBCtest 2 \xEF\xBF\xBCtest 3", "test 1test 2 test 3"},
        {"only a placeholder", "\xEF\xBF\xBC", ""},
        {"replacement character alone triggers the clean-up",
         " a\xEF\xBF\xBD"
         "b ",
         "ab"},
        {"space separators, tab and line breaks of every kind",
         "\xC2\xA0\xE3\x80\x80\t\r\n\x0B\x0C\xC2\x85\xE2\x80\xA8\xE2\x80\xA9\xEF\xBF\xBCx y\xE2\x80\x83\xE2\x80\xAF",
         "x y"},
        {"zero-width space and byte order mark are not white space",
         "\xE2\x80\x8B"
         "x\xEF\xBB\xBF\xEF\xBF\xBC",
         "\xE2\x80\x8B"
         "x\xEF\xBB\xBF"},
        {"characters outside the BMP survive", "\xEF\xBF\xBC\xF0\x9D\x96\x8D ", "\xF0\x9D\x96\x8D"},
        {"ill-formed bytes are kept", "\xEF\xBF\xBC\xFF a \xC3", "\xFF a \xC3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TypedStream::clean(c.in), c.out) << c.name;
    }
}

}  // namespace
}  // namespace saylark
