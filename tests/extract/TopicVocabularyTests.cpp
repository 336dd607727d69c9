// Vocabulary bounds and cap, inverse document frequencies, term weights and
// the unit-length documents with the everyday list.

#include "SaylarkCore/extract/TopicVocabulary.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace saylark::TopicEngine {
namespace {

// Sessions whose counts hold each listed term once, by the sessions it is in.
std::vector<SessionTokens> sessionsWith(std::size_t sessions,
                                        const std::vector<std::pair<std::string, int>>& termsInSessions) {
    // A term listed with the number n goes into sessions 0 to n-1, so n must not exceed the number
    // of sessions. Noun uses and forms stay empty, as the vocabulary tests here need counts alone.
    std::vector<SessionTokens> tokens(sessions);
    for (const auto& [term, in] : termsInSessions)
        for (int s = 0; s < in; ++s) tokens[static_cast<std::size_t>(s)].counts[term] = 1;
    return tokens;
}

TEST(TopicVocabulary, KeepsTermsOfTwoSessionsUpToTheUpperBound) {
    struct Case {
        std::size_t sessions;
        std::vector<std::pair<std::string, int>> terms;
        std::vector<std::string> vocabulary;
    };
    // With 10 sessions the bounds are 2 and 3, which drops "delta" (1) and "charlie" (4). With 100
    // the upper bound is exactly 22, so "echo" stays and "foxtrot" with 23 goes.
    const std::vector<Case> cases = {
        // 0.22 × 10 = 2.2, raised to 3.
        {10, {{"delta", 1}, {"alpha", 2}, {"bravo", 3}, {"charlie", 4}}, {"alpha", "bravo"}},
        {100, {{"echo", 22}, {"foxtrot", 23}, {"golf", 2}}, {"echo", "golf"}},
        // One session: nothing can reach two sessions.
        {1, {{"alpha", 1}}, {}},
        // Ascending code point order, whatever the insertion order.
        {10, {{"zulu", 2}, {"\xC3\xA9t\xC3\xA9", 2}, {"alpha", 2}}, {"alpha", "zulu", "\xC3\xA9t\xC3\xA9"}},
    };
    for (const Case& c : cases) {
        const Vocabulary v = makeVocabulary(sessionsWith(c.sessions, c.terms), c.sessions);
        EXPECT_EQ(v.terms, c.vocabulary) << c.sessions;
        // Document frequencies are kept for the dropped terms too, so this size can exceed that of
        // the vocabulary.
        EXPECT_EQ(v.documentFrequency.size(), c.terms.size());
        ASSERT_EQ(v.inverseDocumentFrequency.size(), v.terms.size());
        for (std::size_t i = 0; i < v.terms.size(); ++i) {
            // The index is the inverse of the term list: looking up a term gives its position,
            // which is also its position among the inverse document frequencies.
            EXPECT_EQ(v.index.at(v.terms[i]), static_cast<std::int32_t>(i));
            const double df = v.documentFrequency.at(v.terms[i]);
            // For "alpha", in 2 of 10 sessions, this is ln(11 / 3) + 1, about 2.30.
            EXPECT_FLOAT_EQ(v.inverseDocumentFrequency[i],
                            static_cast<float>(std::log((c.sessions + 1.0) / (df + 1)) + 1));
            // A term cannot be in more sessions than there are, so the logarithm never falls below
            // zero.
            EXPECT_GE(v.inverseDocumentFrequency[i], 1.0f);
        }
    }
}

TEST(TopicVocabulary, CapKeepsTheMostFrequentThenTheAlphabeticallyFirst) {
    std::vector<std::pair<std::string, int>> terms;
    char name[16];
    for (int i = 0; i < 30002; ++i) {
        // Padding to five digits makes alphabetical order the same as numeric order, which the
        // positions below rely on.
        std::snprintf(name, sizeof name, "t%05d", i);
        terms.emplace_back(name, 2);
    }
    // Three sessions is the upper bound for 10, so these two are still allowed and rank above all
    // the others.
    terms.emplace_back("zz1", 3);
    terms.emplace_back("zz2", 3);
    const Vocabulary v = makeVocabulary(sessionsWith(10, terms), 10);
    ASSERT_EQ(v.terms.size(), kVocabularyLimit);
    EXPECT_EQ(v.terms.front(), "t00000");
    // The two more frequent terms take two of the 30000 places, leaving 29998 for t00000 to
    // t29997. The chosen terms are then put back in alphabetical order, which is why "zz1" and
    // "zz2" come last despite ranking first.
    EXPECT_EQ(v.terms[29997], "t29997");
    EXPECT_EQ(v.terms[29998], "zz1");
    EXPECT_EQ(v.terms[29999], "zz2");
    EXPECT_EQ(v.index.count("t29998"), 0u);
}

TEST(TopicVocabulary, TermWeight) {
    const std::unordered_map<std::string, std::int32_t> index = {{"dinner", 0}, {"cook", 1}};
    const std::vector<float> idf = {2.0f, 3.0f};
    const std::map<std::string, int> nouny = {{"dinner", 1}, {"cook", 0}};
    // A term outside the vocabulary has no weight at all, rather than a weight of zero.
    EXPECT_FALSE(termWeight("pizza", 4, index, nouny, idf));
    EXPECT_FLOAT_EQ(termWeight("dinner", 1, index, nouny, idf)->second, 2.0f);
    // Repeats count by their logarithm: four uses give (1.386 + 1) × 2, about 4.77, not four times
    // the weight of one.
    EXPECT_FLOAT_EQ(termWeight("dinner", 4, index, nouny, idf)->second, (std::log(4.0f) + 1) * 2.0f);
    EXPECT_FLOAT_EQ(termWeight("cook", 1, index, nouny, idf)->second, 3.0f * 0.6f);  // noun count 0
    // A term absent from the noun table is reduced to 0.6 just like one listed with 0.
    EXPECT_FLOAT_EQ(termWeight("cook", 1, index, {}, idf)->second, 3.0f * 0.6f);
    EXPECT_EQ(termWeight("cook", 1, index, nouny, idf)->first, "cook");
}

TEST(TopicVocabulary, DocumentsAreUnitLengthAndThinSessionsGoToEveryday) {
    // 20 sessions: a term may be in up to 4 of them.
    std::vector<SessionTokens> tokens(20);
    // Session 0: three vocabulary terms, six tokens: a document.
    tokens[0].counts = {{"zebra", 4}, {"apple", 1}, {"mango", 1}, {"solo", 9}};
    // Only "zebra" has noun uses, so "apple" and "mango" get the reduced weight in this session.
    tokens[0].nouny = {{"zebra", 2}};
    // Session 1: three terms but five tokens. Session 2: two terms only.
    tokens[1].counts = {{"zebra", 3}, {"apple", 1}, {"mango", 1}};
    tokens[2].counts = {{"zebra", 5}, {"apple", 5}};
    // Session 3: vocabulary terms plus many others outside it.
    tokens[3].counts = {{"apple", 2}, {"mango", 2}, {"zebra", 2}, {"other", 50}};
    const Vocabulary v = makeVocabulary(tokens, tokens.size());
    // "zebra" and "apple" are in 4 sessions, which is just allowed, and "mango" is in 3. "solo"
    // and "other" are in one session each and drop out.
    ASSERT_EQ(v.terms, (std::vector<std::string>{"apple", "mango", "zebra"}));

    const Documents d = makeDocs(tokens, v);
    std::vector<std::int64_t> everyday = {1, 2};
    // Sessions 4 to 19 have no terms at all and still have to be listed, so that each of the 20
    // sessions is either a document or everyday.
    for (std::int64_t s = 4; s < 20; ++s) everyday.push_back(s);
    EXPECT_EQ(d.everyday, everyday);
    ASSERT_EQ(d.docs.size(), 2u);
    for (const Doc& doc : d.docs) {
        // The term numbers are vocabulary positions in ascending order, here apple, mango, zebra,
        // and the weights run parallel to them.
        EXPECT_EQ(doc.terms, (std::vector<std::int32_t>{0, 1, 2}));
        float squares = 0;
        for (float w : doc.weights) {
            EXPECT_GT(w, 0.0f);
            squares += w * w;
        }
        EXPECT_NEAR(squares, 1.0f, 1e-5f);
    }
    EXPECT_EQ(d.docs[0].session, 0);
    EXPECT_EQ(d.docs[1].session, 3);
    // Proportional to the term weights: zebra (4 uses, noun-like) against apple.
    const float zebra = termWeight("zebra", 4, v.index, tokens[0].nouny, v.inverseDocumentFrequency)->second;
    const float apple = termWeight("apple", 1, v.index, tokens[0].nouny, v.inverseDocumentFrequency)->second;
    // Scaling to unit length divides both weights by the same number, so their ratio survives.
    // Both terms are in 4 sessions and their inverse document frequencies cancel, leaving (ln 4 +
    // 1) / 0.6, about 3.98.
    EXPECT_FLOAT_EQ(d.docs[0].weights[2] / d.docs[0].weights[0], zebra / apple);
}

TEST(TopicVocabulary, ConversationTablesSumEverySession) {
    std::vector<SessionTokens> tokens(2);
    tokens[0].surface = {{"paris", {{"Paris", 2}}}, {"dinner", {{"dinner", 1}}}};
    tokens[0].nouny = {{"paris", 2}, {"dinner", 1}};
    tokens[1].surface = {{"paris", {{"Paris", 1}, {"PARIS", 1}}}};
    tokens[1].nouny = {{"paris", 2}};
    // Forms that differ in case stay apart: "Paris" adds up to 2 + 1 = 3 while "PARIS" keeps its
    // own 1.
    EXPECT_EQ(conversationSurface(tokens), (std::map<std::string, std::map<std::string, int>>{
                                               {"dinner", {{"dinner", 1}}}, {"paris", {{"PARIS", 1}, {"Paris", 3}}}}));
    // Noun uses are summed per term whatever the form, so "paris" gets 2 + 2 = 4.
    EXPECT_EQ(conversationNouny(tokens), (std::map<std::string, int>{{"dinner", 1}, {"paris", 4}}));
}

}  // namespace
}  // namespace saylark::TopicEngine
