// The case facts and lowered forms of the segmenter's tokens, for plain ASCII
// words and for words beyond it, which take different paths.

#include "SaylarkCore/platform/WordSegmenter.hpp"

#include <gtest/gtest.h>

namespace saylark::Lexicon {
namespace {

TEST(WordSegmenter, CaseFactsAndLoweredForms) {
    struct Case {
        const char* word;
        const char* lower;
        bool capitalised;
        bool allUpper;
        int upperLetters;
        int lowerLetters;
    };
    const Case cases[] = {
        {"hello", "hello", false, false, 0, 5},
        {"Hello", "hello", true, false, 1, 4},
        {"NASA", "nasa", true, true, 4, 0},
        {"A", "a", true, false, 1, 0},       // one capital is not "all upper"
        {"x2Y", "x2y", false, false, 1, 1},  // a word's first letter decides, digits count for nothing
        {"\u00C9COLE", "\u00E9cole", true, true, 5, 0},
        {"\u00E9Cole", "\u00E9cole", false, false, 1, 4},
        {"\u01C5emal", "\u01C6emal", true, false, 1, 4},  // a title-case letter is a capital
        {"Cafe\u0301", "caf\u00E9", true, false, 1, 3},   // decomposed: composed when lowered
        {"\u0130stanbul", "i\u0307stanbul", true, false, 1, 7},
    };
    WordSegmenter segmenter;
    for (const Case& c : cases) {
        const std::vector<Token> tokens = segmenter.tokens(c.word, Language::other);
        ASSERT_EQ(tokens.size(), 1u) << c.word;
        const Token& t = tokens[0];
        EXPECT_EQ(t.lower, c.lower) << c.word;
        EXPECT_EQ(t.capitalised, c.capitalised) << c.word;
        EXPECT_EQ(t.allUpper, c.allUpper) << c.word;
        EXPECT_EQ(t.upperLetters, c.upperLetters) << c.word;
        EXPECT_EQ(t.lowerLetters, c.lowerLetters) << c.word;
        EXPECT_EQ(segmenter.lowered(c.word), c.lower) << c.word;
    }
    EXPECT_EQ(segmenter.lowered("Don\u2019T"), "don't") << "typographic apostrophes become plain ones";
}

}  // namespace
}  // namespace saylark::Lexicon
