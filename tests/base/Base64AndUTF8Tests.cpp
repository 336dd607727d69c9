/*
 * Checks the Base64 coder and the UTF-8 checker against fixed byte strings. Base64 is tested in
 * both directions and then with text that the decoder must refuse, while UTF-8 text is both judged
 * and repaired from the same table.
 */
#include <string>

#include <gtest/gtest.h>

#include "SaylarkCore/base/Base64.hpp"
#include "SaylarkCore/base/UTF8.hpp"

namespace saylark {
namespace {

std::vector<std::uint8_t> bytes(std::string_view s) { return {s.begin(), s.end()}; }

// The vectors cover each padding length, and the last covers the two symbols of the standard
// alphabet: the bytes FB FF BF split into the six-bit values 62, 63, 62, 63, which is "+/+/".
TEST(Base64, KnownVectorsBothWays) {
    const std::pair<std::string_view, std::string_view> cases[] = {{"", ""},
                                                                   {"f", "Zg=="},
                                                                   {"fo", "Zm8="},
                                                                   {"foo", "Zm9v"},
                                                                   {"foob", "Zm9vYg=="},
                                                                   {"fooba", "Zm9vYmE="},
                                                                   {"foobar", "Zm9vYmFy"},
                                                                   {"\xFB\xFF\xBF", "+/+/"}};
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(Base64::encode(bytes(plain)), encoded);
        EXPECT_EQ(Base64::decode(encoded), bytes(plain)) << encoded;
    }
}

TEST(Base64, RejectsAnythingButTheCanonicalText) {
    using namespace std::string_view_literals;
    // "Zh==" has the right length and padding, but h is 33 where g is 32, so a bit is set that no
    // decoded byte uses; "Zm9=" fails the same way. The sv suffix keeps the zero byte inside the
    // last text, which a plain literal would end at.
    const std::string_view cases[] = {
        "Zg", "Zg=", "Zg===", "Zh==", "Zm9=", "Z===", "====", "Zg==Zg==", "Zm9v\n", " Zm9v", "Zm-v", "Zm_v", "Zm\0v"sv};
    for (std::string_view bad : cases) {
        EXPECT_FALSE(Base64::decode(bad)) << bad;
    }
}

// A sequence that starts well and is cut off becomes one replacement character, as F0 9F 98 does.
// Where the second byte is already impossible after the first, as in E0 80 AF, each byte is
// replaced on its own.
TEST(UTF8, WellFormednessAndRepair) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"plain", "plain"},
        {"caf\xC3\xA9 \xF0\x9F\x98\x82", "caf\xC3\xA9 \xF0\x9F\x98\x82"},
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                                  // overlong "/"
        {"\xE0\x80\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong, three bytes
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},                  // a surrogate
        {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // above U+10FFFF
        {"a\xF0\x9F\x98", "a\xEF\xBF\xBD"},                                        // cut off: one replacement
        {"\xE2\x82x", "\xEF\xBF\xBDx"},
        {"\x80", "\xEF\xBF\xBD"},
    };
    for (const auto& [text, fixed] : cases) {
        // Text is valid exactly when repair leaves it unchanged, so one table serves both
        // functions.
        EXPECT_EQ(UTF8::isValid(text), text == fixed) << text;
        EXPECT_EQ(UTF8::repaired(text), fixed) << text;
    }
}

}  // namespace
}  // namespace saylark
