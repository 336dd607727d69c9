// Reading the tagged corpus: its lines, its tags as the model's, and its
// words cut as the tagger cuts them, each token with the tag it should get.

#include "tools/brown/BrownCorpus.hpp"

#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace saylark::dev::Brown {
namespace {

using Lexicon::WordTag;

// The piece number selects a part of a word that the tagger cuts in two. "np$" is a noun at piece
// 0 and the possessive particle at piece 1; "pps+bez", as in "it's", gives a pronoun and then an
// auxiliary. The additions "-tl", "-hl" and "fw-" do not change the result, while "pp$" and "pp$$"
// differ by one sign and map to a determiner and a pronoun.
TEST(BrownCorpus, CorpusTagsBecomeModelTagsPerPiece) {
    const struct {
        std::string_view corpusTag;
        std::size_t piece;
        WordTag expected;
    } cases[] = {
        {"nn", 0, WordTag::noun},           {"nns-tl", 0, WordTag::noun},       {"np$", 0, WordTag::noun},
        {"np$", 1, WordTag::particle},      {"jj-tl", 0, WordTag::adjective},   {"jjt", 0, WordTag::adjective},
        {"fw-jj", 0, WordTag::adjective},   {"vbd", 0, WordTag::verb},          {"bedz", 0, WordTag::auxiliary},
        {"md*", 0, WordTag::auxiliary},     {"md*", 1, WordTag::particle},      {"pps+bez", 0, WordTag::pronoun},
        {"pps+bez", 1, WordTag::auxiliary}, {"pp$", 0, WordTag::determiner},    {"pp$$", 0, WordTag::pronoun},
        {"od", 0, WordTag::number},         {"ap", 0, WordTag::determiner},     {"ql", 0, WordTag::adverb},
        {"to", 0, WordTag::particle},       {"in-hl", 0, WordTag::preposition}, {"*", 0, WordTag::particle},
        {"uh", 0, WordTag::other},          {"nn-tl-hl", 0, WordTag::noun},
    };
    for (const auto& c : cases) EXPECT_EQ(tagOf(c.corpusTag, c.piece), c.expected) << c.corpusTag << " " << c.piece;
    // The trailing star of a negated form such as "do*" must not hide the auxiliary under it.
    EXPECT_TRUE(isAuxiliary("hvd"));
    EXPECT_TRUE(isAuxiliary("do*"));
    EXPECT_FALSE(isAuxiliary("dt"));
}

TEST(BrownCorpus, ReadsSentencesAndCutsThemAsTheTaggerDoes) {
    test::TempDir dir;
    const auto file = dir.path() / "cb07";
    // The blank lines and leading tabs must produce no empty sentences or words: two sentences are
    // expected from this text. In "a/b/at" the tag follows the last slash, so the word keeps the
    // first one.
    std::ofstream(file) << "\n\n\tIt's/pps+bez John's/np$ hard-fought/jj race/nn ./.\n\n"
                           "\tHe/pps didn't/dod* a/b/at win/vb\n";
    const std::vector<Sentence> sentences = readFile(file);
    ASSERT_EQ(sentences.size(), 2u);
    EXPECT_EQ(sentences[1][2], (Word{"a/b", "at"})) << "a word may hold a slash";
    // The category is the letter after the leading "c" of "cb07". A name like README yields 0,
    // which marks a file outside the corpus.
    EXPECT_EQ(categoryOf(file), 'b');
    EXPECT_EQ(categoryOf(dir.path() / "README"), 0);

    Lexicon::WordSegmenter segmenter;
    // Five corpus words become seven tokens. "It's", "John's" and "hard-fought" are cut in two,
    // "race" stays whole, and the full stop remains in the text but gets no token.
    const Tokens t = tokensOf(sentences[0], segmenter, true);
    EXPECT_EQ(t.text, "it's john's hard-fought race .");
    std::vector<std::string> lower;
    for (const auto& token : t.tokens) lower.push_back(token.lower);
    EXPECT_EQ(lower, (std::vector<std::string>{"it", "'s", "john", "'s", "hard", "fought", "race"}));
    // Both halves of "hard-fought" take the adjective tag of the whole word, while the halves of
    // "It's" and "John's" get different ones.
    EXPECT_EQ(t.tags, (std::vector{WordTag::pronoun, WordTag::auxiliary, WordTag::noun, WordTag::particle,
                                   WordTag::adjective, WordTag::adjective, WordTag::noun}));
    // For each token, the index of the corpus word it came from. Tokens, tags and this list run in
    // parallel, so they must stay equally long.
    EXPECT_EQ(t.word, (std::vector<std::size_t>{0, 0, 1, 1, 2, 2, 3}));
}

}  // namespace
}  // namespace saylark::dev::Brown
