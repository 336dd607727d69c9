// File names made from titles that someone else chose.

#include "SaylarkCore/export/FileNames.hpp"

#include <gtest/gtest.h>

namespace saylark {
namespace {

// Separators become hyphens, while direction marks, controls and line separators vanish and
// leading dots and outer spaces are stripped. If nothing is left, the name is "Conversation". The
// joiners and tag characters inside emoji are invisible too but must stay, or one family emoji
// would fall apart into three people.
TEST(FileNames, TitlesLoseWhatWouldHideOrDisguiseTheFile) {
    struct Row {
        const char* name;
        std::string title;
        // Goes in parentheses after the title, under the same rules: "a/b" becomes "(a-b)". With
        // nullopt there are no parentheses.
        std::optional<std::string_view> suffix;
        std::string expected;
    };
    const Row rows[] = {
        {"plain", "Ana", std::nullopt, "Ana.saylark"},
        {"separators", "A/B: C", std::nullopt, "A-B- C.saylark"},
        {"right-to-left override", "Ana\u202Egpj.exe", std::nullopt, "Anagpj.exe.saylark"},
        {"isolates and marks", "\u2066Ana\u2069 \u2067B\u2068o\u200Fb\u200E", std::nullopt, "Ana Bob.saylark"},
        {"zero-width space and byte order mark", "\uFEFFA\u200Bna", std::nullopt, "Ana.saylark"},
        {"line separators and controls", "A\u2028n\u2029a\n\t\x01", std::nullopt, "Ana.saylark"},
        {"leading dots and outer spaces", " .. .hidden  ", std::nullopt, "hidden.saylark"},
        {"a hidden name", ".x", std::nullopt, "x.saylark"},
        {"only dots", "..", std::nullopt, "Conversation.saylark"},
        {"a tab and a line break only", "\n\t", std::nullopt, "Conversation.saylark"},
        {"empty", "", std::nullopt, "Conversation.saylark"},
        {"controls only", "\x01\x02\u202E", std::nullopt, "Conversation.saylark"},
        {"empty with a suffix", " ", "June", "Conversation (June).saylark"},
        {"suffix cleaned too", "Ana", "a/b\u202E", "Ana (a-b).saylark"},
        {"emoji sequences stay whole",
         "\U0001F468\u200D\U0001F469\u200D\U0001F467 \U0001F3F4\U000E0067\U000E0062\U000E007F", std::nullopt,
         "\U0001F468\u200D\U0001F469\u200D\U0001F467 \U0001F3F4\U000E0067\U000E0062\U000E007F.saylark"},
    };
    for (const Row& row : rows) EXPECT_EQ(FileNames::make(row.title, ".saylark", row.suffix), row.expected) << row.name;
}

// The limit is 255 bytes for the whole name, and it is the title that gives way, never the tail.
// The ".saylark" tail takes 8 bytes and leaves 247 letters; the longer tail takes 27 and leaves
// 228 bytes, or 114 accented letters.
TEST(FileNames, LongTitlesAreCutToFitTheTail) {
    std::string accented;
    for (int i = 0; i < 200; ++i) accented += "\u00E9";  // two bytes each
    const struct {
        const char* name;
        std::string title, tail;
        // One below the limit for two-byte characters, since a cut may have to give up a byte
        // rather than split a character.
        std::size_t atLeast;  // bytes of the whole name
    } rows[] = {
        {"an export of two-byte characters", accented, " \u2014 saylark 2024-05-01.pdf", 254},
        {"a pack of 300 bytes", std::string(300, 'a'), ".saylark", 255},
    };
    for (const auto& row : rows) {
        const std::string name = FileNames::make(row.title, row.tail);
        EXPECT_LE(name.size(), 255u) << row.name;
        EXPECT_GE(name.size(), row.atLeast) << row.name;
        // Must hold before the subtraction below, which relies on the name being at least as long
        // as the tail.
        ASSERT_TRUE(name.ends_with(row.tail)) << row.name;
        const std::size_t head = name.size() - row.tail.size();
        EXPECT_EQ(name.substr(0, head), row.title.substr(0, head)) << row.name;
        // Looks at the first byte that was cut off. UTF-8 continuation bytes have the form
        // 10xxxxxx, so finding one here would mean that its character began in the part that was
        // kept.
        EXPECT_NE(static_cast<unsigned char>(row.title[head]) & 0xC0, 0x80)
            << row.name << ": never cut inside a character";
    }
}

}  // namespace
}  // namespace saylark
