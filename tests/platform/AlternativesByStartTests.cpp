/*
 * Checks that a pattern cut into its alternatives, and looked up by the UTF-16 unit at a position,
 * matches just where the uncut pattern does. The first two tests go through expectSameMatches,
 * which compiles the pattern both ways with ICU and compares begin and end at each position of
 * each text, as written and lowercased. The later tests look at the steps beneath: which units can
 * begin a match, where a pattern may be cut, and which patterns must stay in one piece. Patterns
 * and expectations are written in UTF-8 and cross to UTF-16 and back through u16 and utf8.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include "SaylarkCore/platform/AlternativesByStart.hpp"
#include "SaylarkCore/platform/DataDetectorPatterns.hpp"

namespace saylark {
namespace {

std::u16string u16(const std::string& utf8) {
    const icu::UnicodeString s = icu::UnicodeString::fromUTF8(utf8);
    // The length counts UTF-16 units, so an emoji adds two. The copy is needed because the buffer
    // belongs to s, which ends with the call.
    return std::u16string(s.getBuffer(), static_cast<std::size_t>(s.length()));
}

std::string utf8(std::u16string_view s) {
    std::string out;
    icu::UnicodeString(s.data(), static_cast<int32_t>(s.size())).toUTF8String(out);
    return out;
}

// Where a pattern matches at `at` (begin and end), or nothing.
std::optional<std::pair<int32_t, int32_t>> lookingAt(const icu::RegexPattern* pattern, const icu::UnicodeString& text,
                                                     int32_t at) {
    // A null pattern stands for "no alternative begins with this unit" and counts as no match, so
    // it can be compared directly with the whole pattern failing at the same place.
    if (pattern == nullptr) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> m(pattern->matcher(text, status));
    // lookingAt anchors the match at the position but need not reach the end of the text. The text
    // in front stays visible to lookbehinds and \b, which a matcher given only the tail would
    // lose.
    if (U_FAILURE(status) || !m->lookingAt(at, status) || U_FAILURE(status)) return std::nullopt;
    return std::pair(m->start(status), m->end(status));
}

// The split alternation must match wherever and however far the whole one
// does, at every position of every text.
void expectSameMatches(const std::string& pattern, const std::vector<std::string>& texts) {
    const std::u16string source = u16(pattern);
    UErrorCode status = U_ZERO_ERROR;
    UParseError where;
    std::unique_ptr<icu::RegexPattern> whole(
        icu::RegexPattern::compile(icu::UnicodeString(source.data(), int32_t(source.size())), 0, where, status));
    // A failed ASSERT returns from this helper only, so the calling test goes on with its next
    // pattern.
    ASSERT_TRUE(U_SUCCESS(status)) << pattern;
    const auto split = AlternativesByStart::compile(source, 0);
    ASSERT_NE(split, nullptr) << pattern;
    for (const auto& text : texts) {
        // Lowercasing can change the length (İ becomes i and a combining dot), so positions are
        // counted on each form by itself.
        for (const icu::UnicodeString& s :
             {icu::UnicodeString::fromUTF8(text), icu::UnicodeString::fromUTF8(text).toLower()}) {
            for (int32_t at = 0; at < s.length(); ++at) {
                // The unit at the position picks the pattern to try. Positions in the middle of a
                // surrogate pair are tried as well, and both sides must agree there too.
                EXPECT_EQ(lookingAt(split->at(s[at]), s, at), lookingAt(whole.get(), s, at))
                    << pattern.substr(0, 40) << " on [" << text << "] at " << at;
            }
        }
    }
}

const std::vector<std::string>& variedTexts() {
    static const std::vector<std::string> texts = {
        "at 7pm tomorrow, or around 19:30 on Friday the 3rd of March 2025",
        "a las 7 de la tarde, el próximo lunes, pasado mañana, hoy, ayer, esta noche",
        "às 19h30 hoje à noite, na próxima semana, sexta-feira que vem, amanhã",
        "à 7 heures, demain, après-demain, aujourd’hui, le 1er mars, ce week-end, à midi",
        "3/4/2025 2025-03-04 12-31-2024 7.30pm 7 p.m. 19 h 30 11h 3 de marzo 1er mars",
        "AT ７PM, ３ DE MARZO, at ٣:٣٠, at 𝟕pm, À 7 HEURES, ÀS 19H30, MAÑANA, İSTANBUL",
        "ſunday, 𐐀𐐨, 😀 at noon 😀, e\u0301 midi, \u00A0at\u00A07, $7 at 7% 24/7",
        "“at 8” (around 9) [noon] meio-dia meia-noite mediodía medianoche semaine prochaine",
    };
    return texts;
}

TEST(AlternativesByStart, DatePatternsSplitMatchAsTheWholeOnes) {
    expectSameMatches(DataDetectorPatterns::dateFromWordPattern(), variedTexts());
    expectSameMatches(DataDetectorPatterns::dateFromNumberPattern(), variedTexts());
}

TEST(AlternativesByStart, NestedAndOptionalStartsSplitMatchAsTheWhole) {
    const std::vector<std::string> patterns = {
        R"(\b(?:(?:at|around)\s+)?noon\b|(?:a|b)c|d?e|[x-z]w|\.com|(?<![\d])7|x{0,2}q|😀a|(?:|m)n)",
        R"((?:ab|a)(?:c|)|a[^b]|\s+x|[\d,]+y|.z)",
        R"(ab|(?:a|(?:b|c))|cd|[|(]x|y\|z)",
    };
    // "7 77" exercises the lookbehind (?<![\d])7: the first two sevens can match, the last cannot
    // because a digit precedes it.
    const std::vector<std::string> texts = {"noon at noon around  noon ac bc e de xw yw .com 7 77 qq xq xxq",
                                            "😀a ab abc a b ax  x 1,2y zz nn mn", "|x (x y|z cd ab"};
    for (const auto& p : patterns) expectSameMatches(p, texts);
}

TEST(AlternativesByStart, FirstUnitsOfAPattern) {
    // Here "any" means that no finite list of first units is given, so the pattern has to be tried
    // at each unit.
    const std::nullopt_t any = std::nullopt;
    // What can be skipped lets the next item's start in: x{0,2}y gives x and y, x{1,2}y only x. A
    // pattern that can match nothing at all, such as a*, gives no list. Units are expected in code
    // order, hence "o°º" for [º°o].
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"abc", "a"},       {R"(\bat\s+x)", "a"},    {R"((?:a\s+)?(?:mediod[íi]a|medianoche)\b)", "am"},
        {"[0-3]x", "0123"}, {R"((?<![\d.])x)", "x"}, {"(?=y)x", "x"},
        {"a?b", "ab"},      {"x{0,2}y", "xy"},       {"x{1,2}y", "x"},
        {"(?:a|)b", "ab"},  {R"(\.com)", "."},       {"[º°o]x", "o°º"},
        {R"(\d{4})", any},  {R"(\sx)", any},         {"a*", any},
        {"(?:a|)", any},    {"[^a]", any},           {R"([\p{L}]x)", any},
        {"(?i:abc)", any},  {"(abc)", any},          {".x", any},
    };
    for (const auto& [pattern, units] : cases) {
        const auto found = RegexStarts::firstUnits(u16(pattern));
        EXPECT_EQ(found ? std::optional(utf8(*found)) : std::nullopt, units) << pattern;
    }
}

TEST(AlternativesByStart, AlternativesOpenWholeGroupsOnly) {
    // A group is opened only when it is the entire alternative. A following c or ? applies to the
    // group as a whole, so cutting inside it would lose that part. A bar in brackets or after a
    // backslash is a plain character.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"(?:a|(?:b|c))|d", {"a", "b", "c", "d"}},
        {"(?:a|b)c|d", {"(?:a|b)c", "d"}},
        {"(?:a|b)?", {"(?:a|b)?"}},
        {"[|(]x|y", {"[|(]x", "y"}},
        {R"(a\|b)", {R"(a\|b)"}},
    };
    for (const auto& [pattern, expected] : cases) {
        std::vector<std::string> found;
        const std::u16string source = u16(pattern);
        for (const auto part : RegexStarts::alternatives(source)) found.push_back(utf8(part));
        EXPECT_EQ(found, expected) << pattern;
    }
}

TEST(AlternativesByStart, PatternsSplittingWouldChangeStayWhole) {
    // Cutting (a)|(b) would turn group 2 into group 1, (?i) reaches past the bar to b, and the bar
    // between \Q and \E is literal. With the case-insensitive flag, a|b also begins at A and B.
    const std::vector<std::pair<std::string, uint32_t>> cases = {
        {"(a)|(b)", 0}, {"(?<name>a)|b", 0}, {"(?i)a|b", 0}, {R"(\Qa|b\E|c)", 0}, {"a|b", UREGEX_CASE_INSENSITIVE},
    };
    for (const auto& [pattern, flags] : cases) {
        const auto split = AlternativesByStart::compile(u16(pattern), flags);
        ASSERT_NE(split, nullptr) << pattern;
        EXPECT_EQ(split->patternCount(), 1u) << pattern;
        // None of these patterns begins with z, yet the single whole pattern must be handed out
        // for it, since no unit has been ruled out.
        EXPECT_NE(split->at(u'z'), nullptr) << pattern;
    }
    // A pattern that ICU cannot compile gives null instead of an exception.
    EXPECT_EQ(AlternativesByStart::compile(u"a|(", 0), nullptr);
}

}  // namespace
}  // namespace saylark
