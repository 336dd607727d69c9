// The tag model's features, its file and its tables.
//
// A model file is, little-endian: the eight bytes "SLTAGS01"; the number of
// fixed words and of features (u32 each); each fixed word as its key (u64)
// and tag (u8); each feature as its key (u64), a mask of the tags with a
// weight (u16, bit i for tag i) and those weights in tag order (i16 each).

#include "SaylarkCore/platform/EnglishTagModel.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

namespace saylark::Lexicon {

// Only the addresses of these two symbols are used: their distance is the length of the embedded
// model.
extern "C" const char saylark_english_tag_model_begin[];
extern "C" const char saylark_english_tag_model_end[];

LexicalClass lexicalClassOf(WordTag tag) {
    switch (tag) {
    case WordTag::noun: return LexicalClass::noun;
    case WordTag::verb:
    case WordTag::auxiliary: return LexicalClass::verb;
    case WordTag::adjective: return LexicalClass::adjective;
    default: return LexicalClass::other;
    }
}

namespace TagFeatures {
namespace {

// Each step can be undone, so different inputs never give the same result. Zero stays zero, which
// is why callers that reserve 0 replace it afterwards.
constexpr std::uint64_t mix(std::uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    return x;
}

// FNV-1a over the bytes, with the kind folded into the start value, so that "to" as a whole word
// (1) and "to" as its own ending (2) get different hashes. The cast to unsigned char keeps bytes
// above 127 from being sign-extended into the high bits.
std::uint64_t hashOf(std::string_view bytes, std::uint64_t kind) {
    std::uint64_t h = 0xcbf29ce484222325ULL ^ kind;
    for (const char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ULL;
    }
    return mix(h);
}

// The hash of a word's shape: "2nd" -> "dx", "o'clock" -> "xox".
std::uint64_t shapeOf(std::string_view lower) {
    std::uint64_t h = 0xcbf29ce484222325ULL ^ 5;
    char last = 0;
    for (const char c : lower) {
        // Bytes with the top bit set, the parts of a non-ASCII UTF-8 character, count as letters.
        // Capitals would land in 'o', so the text must already be lowercased.
        const char kind = c >= '0' && c <= '9' ? 'd' : (c >= 'a' && c <= 'z') || (c & 0x80) ? 'x' : 'o';
        if (kind == last) continue;
        last = kind;
        h ^= static_cast<unsigned char>(kind);
        h *= 0x100000001b3ULL;
    }
    return mix(h);
}

// The feature number salts the value, so one word hash read as the word itself (1) and as its left
// neighbour (9) gives two unrelated keys. Zero marks an empty slot in the decoded table and
// becomes 1 here. A model file stores such keys, so changing a constant or a feature number calls
// for a newly made model.
constexpr std::uint64_t keyOf(std::uint64_t feature, std::uint64_t value) {
    const std::uint64_t key = mix(value * 0x9E3779B97F4A7C15ULL + (feature + 1) * 0xD6E8FEB86659FD93ULL);
    return key == 0 ? 1 : key;
}

}  // namespace

std::uint64_t mixed(std::uint64_t x) { return mix(x); }

WordKeys neighbourKeysOf(std::string_view lower) {
    WordKeys keys;
    keys.word = hashOf(lower, 1);
    // The min keeps the start from wrapping below zero on short words: "to" is its own suffix3.
    // Lengths count bytes, so an ending can begin inside a multi-byte letter.
    keys.suffix3 = hashOf(lower.substr(lower.size() - std::min<std::size_t>(3, lower.size())), 2);
    return keys;
}

WordKeys keysOf(std::string_view lower) {
    WordKeys keys = neighbourKeysOf(lower);
    keys.suffix2 = hashOf(lower.substr(lower.size() - std::min<std::size_t>(2, lower.size())), 3);
    keys.prefix1 = hashOf(lower.substr(0, 1), 4);
    keys.shape = shapeOf(lower);
    return keys;
}

const WordKeys& boundary() {
    static const WordKeys kBoundary{mix(11), mix(12), mix(13), mix(14), mix(15)};
    return kBoundary;
}

void features(std::span<const WordKeys> words, std::size_t at, std::array<std::uint8_t, 2> previous, Keys& out) {
    const auto near = [&](std::ptrdiff_t offset) -> const WordKeys& {
        const std::ptrdiff_t i = static_cast<std::ptrdiff_t>(at) + offset;
        return i < 0 || i >= static_cast<std::ptrdiff_t>(words.size()) ? boundary() : words[static_cast<std::size_t>(i)];
    };
    const WordKeys& w = words[at];
    const std::uint64_t t1 = previous[0], t2 = previous[1];
    // Feature 0 is the same for every word, so its weights act as a bias. In feature 7 the factor
    // 16 keeps tag pairs apart, as a tag is at most 12 here: t1 = 1 and t2 = 4 give 20. Feature 8
    // ties the word to the tag before it.
    out = {keyOf(0, 0),
           keyOf(1, w.word),
           keyOf(2, w.suffix3),
           keyOf(3, w.suffix2),
           keyOf(4, w.prefix1),
           keyOf(5, w.shape),
           keyOf(6, t1),
           keyOf(7, t1 * 16 + t2),
           keyOf(8, w.word ^ mix(t1 + 101)),
           keyOf(9, near(-1).word),
           keyOf(10, near(-1).suffix3),
           keyOf(11, near(1).word),
           keyOf(12, near(1).suffix3),
           keyOf(13, near(-2).word),
           keyOf(14, near(2).word)};
}

}  // namespace TagFeatures

namespace {

constexpr char kMagic[8] = {'S', 'L', 'T', 'A', 'G', 'S', '0', '1'};

// Shifting writes the low byte first on any machine: 0x0102 becomes 02, 01.
template <class T>
void put(std::string& out, T value) {
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out.push_back(static_cast<char>((static_cast<std::uint64_t>(value) >> (8 * i)) & 0xff));
}

// Reads little-endian values off the front of a byte span.
struct Reader {
    std::span<const std::byte> rest;
    bool ok = true;
    template <class T>
    T take() {
        // A failed read consumes nothing and returns zero, and ok never turns true again, so
        // several reads can be checked once at the end.
        if (rest.size() < sizeof(T)) {
            ok = false;
            return T{};
        }
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i) v |= static_cast<std::uint64_t>(rest[i]) << (8 * i);
        rest = rest.subspan(sizeof(T));
        return static_cast<T>(v);
    }
};

// Keeps some slots empty, which is what ends the probing loops for absent keys: 20 entries give
// 30, rounded up to 32 slots, and no entries still give 16. A power of two lets a mask replace the
// remainder.
std::size_t tableSize(std::size_t count) { return std::bit_ceil(std::max<std::size_t>(16, count + count / 2)); }

}  // namespace

std::string EnglishTagModel::encode(const Parts& parts) {
    std::string out(kMagic, sizeof kMagic);
    put<std::uint32_t>(out, static_cast<std::uint32_t>(parts.fixed.size()));
    put<std::uint32_t>(out, static_cast<std::uint32_t>(parts.features.size()));
    for (const FixedEntry& f : parts.fixed) {
        put<std::uint64_t>(out, f.word);
        put<std::uint8_t>(out, static_cast<std::uint8_t>(f.tag));
    }
    for (const FeatureEntry& f : parts.features) {
        put<std::uint64_t>(out, f.key);
        // Zero weights are left out and the mask tells which remain: 5 for tag 0 and -3 for tag 2
        // give mask 5 and two values, 14 bytes for the whole entry.
        std::uint16_t mask = 0;
        for (std::size_t t = 0; t < kWordTagCount; ++t)
            if (f.weights[t] != 0) mask |= static_cast<std::uint16_t>(1u << t);
        put<std::uint16_t>(out, mask);
        for (const std::int16_t w : f.weights)
            if (w != 0) put<std::uint16_t>(out, static_cast<std::uint16_t>(w));
    }
    return out;
}

std::optional<EnglishTagModel> EnglishTagModel::decode(std::span<const std::byte> bytes) {
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return std::nullopt;
    Reader in{bytes.subspan(sizeof kMagic)};
    const std::size_t fixedCount = in.take<std::uint32_t>(), featureCount = in.take<std::uint32_t>();
    // Every entry takes at least nine bytes: counts beyond that are damage.
    if (!in.ok || (fixedCount + featureCount) > in.rest.size() / 9) return std::nullopt;
    EnglishTagModel model;
    model.fixedSlots_.resize(tableSize(fixedCount));
    for (std::size_t i = 0; i < fixedCount && in.ok; ++i) {
        const auto word = in.take<std::uint64_t>();
        const auto tag = in.take<std::uint8_t>();
        // Zero marks an empty slot, so it cannot serve as a key. A read past the end also yields 0
        // and stops here.
        if (word == 0 || tag >= kWordTagCount) return std::nullopt;
        // The key is already a hash, so its low bits pick the slot; a taken slot sends the entry
        // on to the next, around the end if need be. With a repeated key, lookups find the first
        // entry.
        std::size_t s = word & (model.fixedSlots_.size() - 1);
        while (model.fixedSlots_[s].word != 0) s = (s + 1) & (model.fixedSlots_.size() - 1);
        model.fixedSlots_[s] = {word, tag};
    }
    model.slots_.resize(tableSize(featureCount));
    for (std::size_t i = 0; i < featureCount && in.ok; ++i) {
        Slot slot;
        slot.key = in.take<std::uint64_t>();
        const auto mask = in.take<std::uint16_t>();
        if (slot.key == 0 || mask >= (1u << kWordTagCount)) return std::nullopt;
        for (std::size_t t = 0; t < kWordTagCount; ++t)
            if (mask & (1u << t)) slot.weights[t] = static_cast<std::int16_t>(in.take<std::uint16_t>());
        std::size_t s = slot.key & (model.slots_.size() - 1);
        while (model.slots_[s].key != 0) s = (s + 1) & (model.slots_.size() - 1);
        model.slots_[s] = slot;
    }
    // Bytes left over are refused just as missing ones are.
    if (!in.ok || !in.rest.empty()) return std::nullopt;
    model.featureCount_ = featureCount;
    return model;
}

std::span<const std::byte> EnglishTagModel::builtInBytes() {
    return std::as_bytes(
        std::span(saylark_english_tag_model_begin,
                  static_cast<std::size_t>(saylark_english_tag_model_end - saylark_english_tag_model_begin)));
}

const EnglishTagModel* EnglishTagModel::builtIn() {
    // A failed decode is remembered as well and not tried again.
    static const std::optional<EnglishTagModel> kModel = decode(builtInBytes());
    return kModel ? &*kModel : nullptr;
}

std::uint8_t EnglishTagModel::fixedTag(std::uint64_t wordKey) const {
    const std::size_t mask = fixedSlots_.size() - 1;
    for (std::size_t s = wordKey & mask;; s = (s + 1) & mask) {
        if (fixedSlots_[s].word == wordKey) return fixedSlots_[s].tag;
        if (fixedSlots_[s].word == 0) return kWordTagCount;
    }
}

// Sums the weights of the features the model knows. Unknown ones add nothing, and with none known
// all scores stay 0 and the result is noun, the first tag. Fifteen 16-bit weights fit easily in a
// 32-bit sum.
WordTag EnglishTagModel::best(const TagFeatures::Keys& features) const {
    std::array<std::int32_t, kWordTagCount> scores{};
    const std::size_t mask = slots_.size() - 1;
    // The slots are far apart in memory: ask for all of them before reading one.
    for (const std::uint64_t key : features) __builtin_prefetch(&slots_[key & mask]);
    for (const std::uint64_t key : features) {
        for (std::size_t s = key & mask; slots_[s].key != 0; s = (s + 1) & mask) {
            if (slots_[s].key != key) continue;
            for (std::size_t t = 0; t < kWordTagCount; ++t) scores[t] += slots_[s].weights[t];
            break;
        }
    }
    return static_cast<WordTag>(std::max_element(scores.begin(), scores.end()) - scores.begin());
}

namespace {

// What decides the tag of the word at `at`, as one key (never 0).
std::uint64_t contextOf(std::span<const WordKeys> words, std::size_t at, std::array<std::uint8_t, 2> previous) {
    static constexpr std::array<std::uint64_t, 5> kOdd = {0x9E3779B97F4A7C15ULL, 0xC2B2AE3D27D4EB4FULL,
                                                          0x165667B19E3779F9ULL, 0xD6E8FEB86659FD93ULL,
                                                          0xFF51AFD7ED558CCDULL};
    std::uint64_t key = previous[0] * 16 + previous[1] + 1;
    for (std::size_t k = 0; k < 5; ++k) {
        const std::size_t i = at + k - 2;  // wraps below 0 to beyond the end
        // The multiplier and the rotation make the position count, so the same words in another
        // order give another key. The word hash is enough, since the endings, the prefix and the
        // shape come from the same text.
        key += (i < words.size() ? words[i].word : 0) * kOdd[k];
        key = (key << 29) | (key >> 35);
    }
    key = TagFeatures::mixed(key);
    return key == 0 ? 1 : key;
}

}  // namespace

void EnglishTagModel::tagSentence(std::span<const WordKeys> words, std::span<std::uint8_t> tags, TagMemo* memo) const {
    std::array<std::uint8_t, 2> previous{kWordTagCount, kWordTagCount};
    TagFeatures::Keys keys;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // A tag given by the caller wins, then the fixed tag, then the memo, and only then
        // scoring. fixedTag answers kWordTagCount when it has none, which leads into the next
        // test.
        if (tags[i] >= kWordTagCount) tags[i] = fixedTag(words[i].word);
        if (tags[i] >= kWordTagCount) {
            const std::uint64_t context = memo ? contextOf(words, i, previous) : 0;
            if (memo) tags[i] = memo->find(context);
            if (tags[i] >= kWordTagCount) {
                TagFeatures::features(words, i, previous, keys);
                tags[i] = static_cast<std::uint8_t>(best(keys));
                if (memo) memo->keep(context, tags[i]);
            }
        }
        // Given and fixed tags are passed on too, because the features of the next two words read
        // them.
        previous = {tags[i], previous[0]};
    }
}

// Empty slots count too; the object itself does not.
std::size_t EnglishTagModel::bytesUsed() const {
    return slots_.size() * sizeof(Slot) + fixedSlots_.size() * sizeof(FixedSlot);
}

}  // namespace saylark::Lexicon
