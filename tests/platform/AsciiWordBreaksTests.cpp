// The words and numbers of plain-ASCII text found without ICU must be the
// ones ICU's word-break rules find: the same ranges, the same kinds.

#include "SaylarkCore/platform/AsciiWordBreaks.hpp"

#include <gtest/gtest.h>
#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include <random>
#include <string>
#include <vector>

namespace saylark::Lexicon {
namespace {

// ICU's words and numbers of `text`, as the segmenter reads them.
std::vector<WordSpan> icuWords(const std::string& text) {
    std::vector<WordSpan> spans;
    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator* words = ubrk_open(UBRK_WORD, "", nullptr, 0, &status);
    UText source = UTEXT_INITIALIZER;
    utext_openUTF8(&source, text.data(), static_cast<int64_t>(text.size()), &status);
    ubrk_setUText(words, &source, &status);
    EXPECT_TRUE(U_SUCCESS(status));
    for (int32_t start = ubrk_first(words), end = ubrk_next(words); end != UBRK_DONE;
         start = end, end = ubrk_next(words)) {
        const int32_t rule = ubrk_getRuleStatus(words);
        if (rule >= UBRK_WORD_NONE_LIMIT)
            spans.push_back(
                {static_cast<std::size_t>(start), static_cast<std::size_t>(end), rule < UBRK_WORD_NUMBER_LIMIT});
    }
    utext_close(&source);
    ubrk_close(words);
    return spans;
}

std::vector<WordSpan> asciiWords(const std::string& text) {
    std::vector<WordSpan> spans;
    appendAsciiWords(text, spans);
    return spans;
}

// "word|word" for the words, "#" after a number.
std::string shown(const std::string& text, const std::vector<WordSpan>& spans) {
    std::string out;
    for (const WordSpan& s : spans) {
        if (!out.empty()) out += '|';
        out += text.substr(s.begin, s.end - s.begin);
        if (s.isNumber) out += '#';
    }
    return out;
}

TEST(AsciiWordBreaks, TrickyJoinsAsICUSeesThem) {
    struct Case {
        std::string text;
        std::string words;
    };
    const std::vector<Case> cases = {
        {"", ""},
        {"Hello, world!", "Hello|world"},
        {"don't can't o'clock", "don't|can't|o'clock"},
        {"e.g. U.S.A. a.b.", "e.g|U.S.A|a.b"},  // a period joins two letters only
        {"a..b a.'b a'.b", "a|b|a|b|a|b"},      // never two in a row
        {"3.14 1,000,000 1;2 1'2 1:2", "3.14#|1,000,000#|1;2#|1'2#|1#|2#"},
        {"a,b a;b a:b", "a|b|a|b|a|b"},  // commas and colons split words
        {"10:30pm 12:00", "10#|30pm|12#|00#"},
        {"a1 1a a1.5 1.5a", "a1#|1a|a1.5#|1.5a"},  // the last letter or digit decides
        {"a.1 1.a", "a|1#|1#|a"},
        {"snake_case _x x_ _1 1_ a_1", "snake_case|_x|x_|_1#|1_#|a_1#"},
        {"_ __ ___ 1__ a__", "__|___|1__|a__"},  // a lone underscore is neither
        {"me@example.com @home user@", "me@example.com|@home|user@"},
        {"line\r\nnext\ttab  two", "line|next|tab|two"},
        {"x-ray (yes) [no] \"quoted\"", "x|ray|yes|no|quoted"},
        {"#tag $5 50% ~1", "tag|5#|50#|1#"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shown(c.text, asciiWords(c.text)), c.words) << c.text;
        EXPECT_EQ(shown(c.text, icuWords(c.text)), c.words) << c.text << " (ICU itself)";
    }
}

TEST(AsciiWordBreaks, AgreesWithICUOnRandomText) {
    // Mostly the characters that join or split words, and a few of the rest.
    const std::string joiners = "aZ9_.':,;@ ";
    const std::string rest = "-!?\"\t\n\r#$%&()*+/<=>[\\]^`{|}~\x01";
    std::mt19937_64 random(20261216);
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        const std::size_t length = random() % 24;
        for (std::size_t k = 0; k < length; ++k)
            text += random() % 8 == 0 ? rest[random() % rest.size()] : joiners[random() % joiners.size()];
        ASSERT_EQ(shown(text, asciiWords(text)), shown(text, icuWords(text))) << '[' << text << ']';
    }
}

}  // namespace
}  // namespace saylark::Lexicon
