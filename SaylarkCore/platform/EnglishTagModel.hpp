#pragma once
// The trained English tag model: for each word of a sentence, one of a dozen
// word tags, chosen from the word itself, its ending, its neighbours and the
// tags already given to the two words before it (an averaged perceptron read
// left to right). Words that had one tag all through the tagged text it was
// trained on skip the scoring and take that tag.
//
// The model reads only lowercased words: capitals and punctuation never
// decide a tag. Each sentence is tagged on its own.
//
// A decoded model is immutable and safe to share between threads;
// EnglishTagModel::builtIn() decodes the model built into the library once
// per process.

#include "SaylarkCore/platform/WordTagging.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace saylark::Lexicon {

// The model's tags: finer than the classes the engines use, because the tag
// of a word tells much about the next one.
enum class WordTag : std::uint8_t {
    noun,
    verb,
    adjective,
    adverb,
    determiner,
    pronoun,
    preposition,
    conjunction,
    number,
    auxiliary,  // forms of be, have, do and the modals
    particle,   // "to" before a verb, "not", the possessive "'s", "up" in "pick up"
    other,
};
inline constexpr std::size_t kWordTagCount = 12;

// The class the engines see for a tag (auxiliaries are verbs).
LexicalClass lexicalClassOf(WordTag tag);

// What the features of a word are made from, worked out once per word.
struct WordKeys {
    std::uint64_t word = 0;
    std::uint64_t suffix3 = 0;
    std::uint64_t suffix2 = 0;
    std::uint64_t prefix1 = 0;
    std::uint64_t shape = 0;  // digits, letters or other characters

    bool operator==(const WordKeys&) const = default;
};

namespace TagFeatures {

inline constexpr std::size_t kCount = 15;
using Keys = std::array<std::uint64_t, kCount>;

// The keys of a lowercased word.
WordKeys keysOf(std::string_view lower);
// Only the keys a word's neighbours read (its word and suffix3), enough for
// a word whose tag is known.
WordKeys neighbourKeysOf(std::string_view lower);
// A 64-bit mixing function (the finaliser of the key hashes).
std::uint64_t mixed(std::uint64_t x);
// What stands for the words before the first and after the last.
const WordKeys& boundary();

// The feature keys of the word at `at` given the tags of the two words
// before it (`previous[0]` the nearest; kWordTagCount for none). A feature
// key is never 0.
void features(std::span<const WordKeys> words, std::size_t at, std::array<std::uint8_t, 2> previous, Keys& out);

}  // namespace TagFeatures

// The tags a tagger already worked out, by everything that decides them (a
// word, its four neighbours and the two tags before it): a message history
// says "see you tomorrow" many times. A hit gives exactly what scoring would,
// so the tags of a text never depend on the texts before it. One memo serves
// one thread.
class TagMemo {
public:
    TagMemo() : slots_(kSlots) {}
    // 0 .. kWordTagCount - 1 when known, kWordTagCount otherwise.
    std::uint8_t find(std::uint64_t context) const {
        const Slot& s = slots_[context & (kSlots - 1)];
        return s.context == context ? s.tag : static_cast<std::uint8_t>(kWordTagCount);
    }
    void keep(std::uint64_t context, std::uint8_t tag) { slots_[context & (kSlots - 1)] = {context, tag}; }

private:
    static constexpr std::size_t kSlots = 1 << 14;
    struct Slot {
        std::uint64_t context = 0;
        std::uint8_t tag = 0;
    };
    std::vector<Slot> slots_;
};

class EnglishTagModel {
public:
    // What a model is made of: the always-same words, and for each feature
    // its weight per tag (scaled integers).
    struct FixedEntry {
        std::uint64_t word = 0;
        WordTag tag = WordTag::other;
        bool operator==(const FixedEntry&) const = default;
    };
    struct FeatureEntry {
        std::uint64_t key = 0;
        std::array<std::int16_t, kWordTagCount> weights{};
        bool operator==(const FeatureEntry&) const = default;
    };
    struct Parts {
        std::vector<FixedEntry> fixed;
        std::vector<FeatureEntry> features;
        bool operator==(const Parts&) const = default;
    };

    // The bytes of a model file, and back; nothing for a damaged file.
    static std::string encode(const Parts& parts);
    static std::optional<EnglishTagModel> decode(std::span<const std::byte> bytes);

    // The model built into the library, decoded on first use; null when its
    // bytes are damaged (the tagger then falls back on the dictionary).
    static const EnglishTagModel* builtIn();
    // The bytes it is decoded from.
    static std::span<const std::byte> builtInBytes();

    // The tag a word always had, or kWordTagCount as a number when none.
    std::uint8_t fixedTag(std::uint64_t wordKey) const;
    // The best-scoring tag for a word's features (the lowest on a tie).
    WordTag best(const TagFeatures::Keys& features) const;

    // Tags the words of one sentence; `tags` holds a tag where it is already
    // known (names, numbers) and kWordTagCount where the model decides.
    void tagSentence(std::span<const WordKeys> words, std::span<std::uint8_t> tags, TagMemo* memo = nullptr) const;

    std::size_t featureCount() const { return featureCount_; }
    std::size_t bytesUsed() const;

private:
    struct alignas(32) Slot {
        std::uint64_t key = 0;  // 0: empty
        std::array<std::int16_t, kWordTagCount> weights{};
    };
    struct FixedSlot {
        std::uint64_t word = 0;
        std::uint8_t tag = 0;
    };
    std::vector<Slot> slots_;  // open addressing, a power of two long
    std::vector<FixedSlot> fixedSlots_;
    std::size_t featureCount_ = 0;
};

}  // namespace saylark::Lexicon
