// The tag model's file, read back and refused when damaged, and its tagging
// of a sentence: fixed words, weights, and tags already known.

#include "SaylarkCore/platform/EnglishTagModel.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace saylark::Lexicon {
namespace {

// This is a view, not a copy, so it is valid only while s lives. A temporary string lasts until
// the end of the full expression, long enough for a decode call in it.
std::span<const std::byte> bytesOf(const std::string& s) { return std::as_bytes(std::span(s.data(), s.size())); }

// A model that fixes "the" as a determiner and makes any word after a
// determiner a noun, any other word a verb.
EnglishTagModel::Parts smallModel() {
    EnglishTagModel::Parts parts;
    // Without this entry the bias weight below would make "the" a verb.
    parts.fixed.push_back({TagFeatures::keysOf("the").word, WordTag::determiner});
    TagFeatures::Keys afterDeterminer, afterNothing;
    const std::vector<WordKeys> words = {TagFeatures::keysOf("the"), TagFeatures::keysOf("run")};
    // The pair holds the tag just before the word, then the one before that; kWordTagCount, which
    // is no tag, fills a place with nothing known.
    TagFeatures::features(words, 1, {static_cast<std::uint8_t>(WordTag::determiner), kWordTagCount}, afterDeterminer);
    TagFeatures::features(words, 0, {kWordTagCount, kWordTagCount}, afterNothing);
    // Slot 6 follows the previous tag, not the previous word: the known-tag case below matches it
    // after "run" too. After a determiner noun wins by 500 to 100; elsewhere only the bias counts.
    EnglishTagModel::FeatureEntry noun{afterDeterminer[6], {}}, verb{afterNothing[0], {}};
    noun.weights[static_cast<std::size_t>(WordTag::noun)] = 500;
    verb.weights[static_cast<std::size_t>(WordTag::verb)] = 100;  // the bias feature
    // A negative weight puts a signed value through the file as well.
    verb.weights[static_cast<std::size_t>(WordTag::other)] = -7;
    parts.features = {noun, verb};
    return parts;
}

std::vector<std::uint8_t> tagsOf(const EnglishTagModel& model, std::vector<std::string_view> words,
                                 std::vector<std::uint8_t> known = {}) {
    std::vector<WordKeys> keys;
    for (std::string_view w : words) keys.push_back(TagFeatures::keysOf(w));
    // Unknown places are padded with kWordTagCount, which tagSentence replaces: {determiner} for
    // two words becomes {determiner, kWordTagCount}.
    known.resize(words.size(), kWordTagCount);
    model.tagSentence(keys, known);
    return known;
}

// The cast lets the braced vectors below deduce the same element type that tagsOf returns.
constexpr auto tag = [](WordTag t) { return static_cast<std::uint8_t>(t); };

TEST(EnglishTagModel, TagsBySentenceFromFixedWordsWeightsAndKnownTags) {
    // The model goes through its file form first, so the tags below also depend on the weights
    // surviving encode and decode.
    const auto model = EnglishTagModel::decode(bytesOf(EnglishTagModel::encode(smallModel())));
    ASSERT_TRUE(model);
    EXPECT_EQ(tagsOf(*model, {"the", "run"}), (std::vector{tag(WordTag::determiner), tag(WordTag::noun)}));
    EXPECT_EQ(tagsOf(*model, {"run", "run"}), (std::vector{tag(WordTag::verb), tag(WordTag::verb)}));
    // A known tag stays and steers the next word.
    EXPECT_EQ(tagsOf(*model, {"run", "run"}, {tag(WordTag::determiner)}),
              (std::vector{tag(WordTag::determiner), tag(WordTag::noun)}));
}

TEST(EnglishTagModel, FileReadsBackAsWrittenAndDamageIsRefused) {
    const std::string good = EnglishTagModel::encode(smallModel());
    // If the undamaged bytes were refused, the refusals below would prove nothing.
    ASSERT_TRUE(EnglishTagModel::decode(bytesOf(good)));
    EXPECT_EQ(EnglishTagModel::encode({}), EnglishTagModel::encode({})) << "the same parts give the same bytes";
    // The offsets follow the layout: a 16-byte header, one fixed word of 9 bytes (key, then tag),
    // then a feature's 8-byte key and its mask. So 16 + 8 is the tag, and 16 + 9 + 8 + 1 = 34 is
    // the mask's second byte.
    const std::vector<std::pair<const char*, std::function<std::string(std::string)>>> damages = {
        {"empty", [](std::string) { return std::string(); }},
        {"another magic", [](std::string s) { return s[0] = 'X', s; }},
        {"cut short", [](std::string s) { return s.substr(0, s.size() - 1); }},
        {"a byte too many", [](std::string s) { return s + '\0'; }},
        {"a fixed word's tag out of range", [](std::string s) { return s.replace(16 + 8, 1, 1, '\x0c'); }},
        {"counts beyond the file", [](std::string s) { return s[11] = '\x7f', s; }},
        {"a weight mask beyond the tags", [](std::string s) { return s.replace(16 + 9 + 8 + 1, 1, 1, '\x10'); }},
    };
    // Each damage works on its own copy, so no case inherits another's change.
    for (const auto& [what, damage] : damages) EXPECT_FALSE(EnglishTagModel::decode(bytesOf(damage(good)))) << what;
}

TEST(EnglishTagModel, BuiltInModelLoadsAndKnowsCommonWords) {
    const EnglishTagModel* model = EnglishTagModel::builtIn();
    ASSERT_NE(model, nullptr);
    EXPECT_GT(model->featureCount(), 10000u);
    EXPECT_EQ(model->fixedTag(TagFeatures::keysOf("the").word), tag(WordTag::determiner));
    // Only "whole", at index 3, is checked; its tag depends on the model's weighing of the
    // sentence unless the word is fixed.
    EXPECT_EQ(tagsOf(*model, {"we", "walked", "the", "whole", "way", "home"})[3], tag(WordTag::adjective));
}

}  // namespace
}  // namespace saylark::Lexicon
