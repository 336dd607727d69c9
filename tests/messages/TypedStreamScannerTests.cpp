// The byte scanner: the text after the first "NSString" and the first '+'
// within 16 bytes of it, by its one-, three- or five-byte length.

#include "SaylarkCore/messages/TypedStream.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace saylark {
namespace {

// Taking a std::string lets the cases be put together from literals. Its size is used rather than
// a terminator, so NUL bytes reach the scanner.
std::optional<std::string> scan(const std::string& body) {
    const std::vector<std::uint8_t> bytes(body.begin(), body.end());
    return TypedStream::ownDecode(bytes);
}

TEST(TypedStreamScanner, ReadsTheTextAfterTheMarker) {
    const std::string m = "NSString";
    // 300 is 0x012C, so its length bytes in the table below are 2C 01, least significant first.
    const std::string s300(300, 'z');
    struct Case {
        const char* name;
        std::string body;
        // An empty optional means no text was found, which differs from the empty text of a body
        // with length 0.
        std::optional<std::string> text;
    };
    // Literals are split after an escape when a hex digit follows, since "\x03abc" would be read
    // as a single escape. Apart from the 12-byte case, the refused bodies have at least 13 bytes,
    // so their size is not what rejects them: the marker, "xxxx" and a final '+' make exactly 13.
    // Among the UTF-8 cases, ED A0 80 would be U+D800 and F4 90 80 80 would be U+110000, while E2
    // 82 AC is a valid character of which a length of 2 takes only part.
    const std::vector<Case> cases = {
        {"one-byte length", "xx" + m + "\x01\x94\x84\x01+\x05hello\x86", "hello"},
        {"'+' right after the marker", m + "+\x05hello", "hello"},
        {"16-bit length 300", m + "+\x81\x2C\x01" + s300, s300},
        {"32-bit length", m + "+\x82\x05" + std::string("\0\0\0", 3) + "hello", "hello"},
        {"length 0 is the empty text", m + "+" + std::string(1, '\0') + "tail", ""},
        {"text ends exactly at the end",
         m + "+\x03"
             "abc",
         "abc"},
        {"'+' as the 16th byte after the marker",
         m + std::string(15, 'x') +
             "+\x01"
             "a",
         "a"},
        {"only the first marker counts",
         m +
             "+\x01"
             "a" +
             m +
             "+\x01"
             "b",
         "a"},
        {"UTF-8 outside the BMP", m + "+\x04\xF0\x9D\x96\x8D", "\xF0\x9D\x96\x8D"},
        {"NUL bytes are text", m + "+\x03" + std::string("a\0b", 3), std::string("a\0b", 3)},

        {"12 bytes, marker included",
         m + "+\x01"
             "a"
             "!",
         std::nullopt},
        {"no marker", "NSStrinG+\x05hello", std::nullopt},
        {"'+' 17 bytes after the marker",
         m + std::string(16, 'x') +
             "+\x01"
             "a",
         std::nullopt},
        {"no '+' before the body ends", m + "\x01\x02\x03\x04\x05", std::nullopt},
        {"'+' is the last byte", m + "xxxx+", std::nullopt},
        {"0x80 after '+'",
         m + "+\x80"
             "abcdef",
         std::nullopt},
        {"0x83 after '+'",
         m + "+\x83"
             "abcdef",
         std::nullopt},
        {"0xFF after '+'",
         m + "+\xFF"
             "abcdef",
         std::nullopt},
        {"only the first '+' is looked at",
         m + "+\x80+\x01"
             "a",
         std::nullopt},
        {"16-bit length cut short", m + "xx+\x81\x01", std::nullopt},
        {"32-bit length cut short", m + std::string("+\x82\x01\x00\x00", 5), std::nullopt},
        {"length one past the end",
         m + "+\x04"
             "abc",
         std::nullopt},
        {"16-bit length past the end",
         m + "+\x81\xFF\xFF"
             "abc",
         std::nullopt},
        {"32-bit length near 2^32",
         m + "+\x82\xFF\xFF\xFF\xFF"
             "abc",
         std::nullopt},
        {"lone continuation byte",
         m + "+\x02"
             "a\x80"
             "!!",
         std::nullopt},
        {"overlong form",
         m + "+\x02\xC0\xAF"
             "!!",
         std::nullopt},
        {"encoded surrogate", m + "+\x03\xED\xA0\x80", std::nullopt},
        {"beyond U+10FFFF", m + "+\x04\xF4\x90\x80\x80", std::nullopt},
        {"sequence cut by the length", m + "+\x02\xE2\x82\xAC", std::nullopt},
    };
    for (const auto& c : cases) {
        // EXPECT_EQ lets the remaining cases run after a failure, and the name tells which one
        // failed.
        EXPECT_EQ(scan(c.body), c.text) << c.name;
    }
}

TEST(TypedStreamScanner, NeedsMoreThanTwelveBytes) {
    // "NSString+" and a one-byte text of length 1 is 11 bytes; one byte of
    // padding makes 12, which is still refused, two make 13, which is read.
    const std::string core =
        "NSString+\x01"
        "a";
    EXPECT_EQ(scan(core + "!"), std::nullopt);
    EXPECT_EQ(scan(core + "!!"), "a");
    // Padding counts on either side of the core: one byte before the marker and one after the text
    // make 13 as well.
    EXPECT_EQ(scan("!" + core + "!"), "a");
    EXPECT_EQ(scan(""), std::nullopt);
    // The marker alone is 8 bytes, so it is too short even before a '+' is looked for.
    EXPECT_EQ(scan("NSString"), std::nullopt);
}

}  // namespace
}  // namespace saylark
