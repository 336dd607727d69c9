// saylark-train-tagger: trains the English tag model on the Brown corpus's
// categories a to j (the fiction, k to r, is never read) and writes the
// model file the core library builds in. The same corpus gives the same
// bytes: the corpus is read in name order, shuffled with a fixed seed, and
// every sum is an integer.
//
//   saylark-train-tagger CORPUS_FOLDER OUT.bin
//   saylark-train-tagger --hold-out CORPUS_FOLDER OUT.bin
//       trains on nine in ten of those texts and prints how the model tags
//       the tenth (for choosing the settings below without the fiction)

#include "SaylarkCore/platform/EnglishTagModel.hpp"
#include "tools/brown/BrownCorpus.hpp"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <exception>
#include <unordered_map>

namespace {

using namespace saylark;
using Lexicon::EnglishTagModel;
using Lexicon::kWordTagCount;
using Lexicon::WordKeys;
using Lexicon::WordTag;

constexpr int kRounds = 6;
// A word is fixed when it was seen this often, with one tag but for one in 50.
// (These and the weights kept were chosen on a held-out tenth of the texts:
// a larger table tagged no better.)
constexpr int kFixedMinimum = 5;
constexpr int kFixedShareOf1000 = 980;
// Averaged weights are kept in 1/kScale steps; those under 1 are dropped.
constexpr std::int64_t kScale = 64;
constexpr std::int64_t kSmallest = 64;

struct Example {
    std::vector<WordKeys> words;
    std::vector<std::uint8_t> gold;
    std::vector<bool> number;  // tokens the tagger tags as numbers without the model
};

// The examples of categories a to j; with `part` 0 or 1, the nine in ten
// files held in or the tenth held out.
std::vector<Example> readExamples(const std::filesystem::path& folder, int part = -1) {
    Lexicon::WordSegmenter segmenter;
    std::vector<Example> examples;
    const auto files = dev::Brown::textFiles(folder, 'a', 'j');
    for (std::size_t f = 0; f < files.size(); ++f) {
        const auto& file = files[f];
        if (part >= 0 && (f % 10 == 9) != (part == 1)) continue;
        for (const dev::Brown::Sentence& sentence : dev::Brown::readFile(file)) {
            const dev::Brown::Tokens tokens = dev::Brown::tokensOf(sentence, segmenter, false);
            Example e;
            for (std::size_t i = 0; i < tokens.tokens.size(); ++i) {
                e.words.push_back(Lexicon::TagFeatures::keysOf(tokens.tokens[i].lower));
                e.gold.push_back(static_cast<std::uint8_t>(tokens.tags[i]));
                e.number.push_back(tokens.tokens[i].isNumber);
            }
            if (!e.words.empty()) examples.push_back(std::move(e));
        }
    }
    return examples;
}

std::vector<EnglishTagModel::FixedEntry> fixedWords(const std::vector<Example>& examples) {
    std::unordered_map<std::uint64_t, std::array<int, kWordTagCount>> counts;
    for (const Example& e : examples)
        for (std::size_t i = 0; i < e.words.size(); ++i) ++counts[e.words[i].word][e.gold[i]];
    std::vector<EnglishTagModel::FixedEntry> fixed;
    for (const auto& [word, byTag] : counts) {
        int total = 0;
        for (int c : byTag) total += c;
        const auto top = std::max_element(byTag.begin(), byTag.end());
        if (total >= kFixedMinimum && *top * 1000 >= total * kFixedShareOf1000)
            fixed.push_back({word, static_cast<WordTag>(top - byTag.begin())});
    }
    std::sort(fixed.begin(), fixed.end(), [](const auto& a, const auto& b) { return a.word < b.word; });
    return fixed;
}

// An averaged perceptron's weights: the running weights, their sums over
// every step so far, and the step each sum was last brought up to.
struct Weights {
    std::array<std::int32_t, kWordTagCount> now{};
    std::array<std::int64_t, kWordTagCount> sum{};
    std::int64_t since = 0;
};

class Trainer {
public:
    explicit Trainer(const std::vector<EnglishTagModel::FixedEntry>& fixed) {
        for (const auto& f : fixed) fixed_[f.word] = static_cast<std::uint8_t>(f.tag);
    }

    void round(const std::vector<Example>& examples, const std::vector<std::size_t>& order) {
        for (const std::size_t index : order) learn(examples[index]);
    }

    EnglishTagModel::Parts parts(std::vector<EnglishTagModel::FixedEntry> fixed) {
        EnglishTagModel::Parts out{std::move(fixed), {}};
        for (auto& [key, w] : weights_) {
            catchUp(w);
            EnglishTagModel::FeatureEntry entry{key, {}};
            bool any = false;
            for (std::size_t t = 0; t < kWordTagCount; ++t) {
                const std::int64_t scaled = w.sum[t] * kScale, half = step_ / 2;
                std::int64_t q = scaled >= 0 ? (scaled + half) / step_ : -((-scaled + half) / step_);
                q = std::clamp<std::int64_t>(q, -32767, 32767);
                if (q > -kSmallest && q < kSmallest) q = 0;
                entry.weights[t] = static_cast<std::int16_t>(q);
                any = any || q != 0;
            }
            if (any) out.features.push_back(entry);
        }
        std::sort(out.features.begin(), out.features.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
        return out;
    }

private:
    std::unordered_map<std::uint64_t, std::uint8_t> fixed_;
    std::unordered_map<std::uint64_t, Weights> weights_;
    std::int64_t step_ = 0;

    void catchUp(Weights& w) {
        for (std::size_t t = 0; t < kWordTagCount; ++t) w.sum[t] += w.now[t] * (step_ - w.since);
        w.since = step_;
    }

    std::uint8_t guess(const Lexicon::TagFeatures::Keys& keys) {
        std::array<std::int64_t, kWordTagCount> scores{};
        for (const std::uint64_t key : keys)
            if (const auto it = weights_.find(key); it != weights_.end())
                for (std::size_t t = 0; t < kWordTagCount; ++t) scores[t] += it->second.now[t];
        return static_cast<std::uint8_t>(std::max_element(scores.begin(), scores.end()) - scores.begin());
    }

    void learn(const Example& e) {
        std::array<std::uint8_t, 2> previous{kWordTagCount, kWordTagCount};
        Lexicon::TagFeatures::Keys keys;
        for (std::size_t i = 0; i < e.words.size(); ++i) {
            std::uint8_t tag = e.number[i] ? static_cast<std::uint8_t>(WordTag::number) : std::uint8_t{kWordTagCount};
            if (const auto it = fixed_.find(e.words[i].word); tag == kWordTagCount && it != fixed_.end())
                tag = it->second;
            if (tag == kWordTagCount) {
                Lexicon::TagFeatures::features(e.words, i, previous, keys);
                tag = guess(keys);
                ++step_;
                if (tag != e.gold[i])
                    for (const std::uint64_t key : keys) {
                        Weights& w = weights_[key];
                        catchUp(w);
                        ++w.now[e.gold[i]];
                        --w.now[tag];
                    }
            }
            previous = {tag, previous[0]};
        }
    }
};

// The same shuffle on every machine (std::shuffle's is the library's own).
std::vector<std::size_t> shuffled(std::size_t count, std::uint64_t& state) {
    std::vector<std::size_t> order(count);
    for (std::size_t i = 0; i < count; ++i) order[i] = i;
    for (std::size_t i = count; i > 1; --i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        std::swap(order[i - 1], order[(state >> 33) % i]);
    }
    return order;
}

// Prints the share of held-out tokens the model tags right, overall and
// for the words whose corpus class is a noun, verb or adjective.
void printHeldOut(const EnglishTagModel& model, const std::vector<Example>& heldOut) {
    long all = 0, right = 0, content = 0, contentRight = 0, adjectives = 0, adjectivesRight = 0;
    for (const Example& e : heldOut) {
        std::vector<std::uint8_t> tags(e.words.size(), kWordTagCount);
        for (std::size_t i = 0; i < tags.size(); ++i)
            if (e.number[i]) tags[i] = static_cast<std::uint8_t>(WordTag::number);
        model.tagSentence(e.words, tags);
        for (std::size_t i = 0; i < tags.size(); ++i) {
            const auto gold = Lexicon::lexicalClassOf(static_cast<WordTag>(e.gold[i]));
            const bool same = Lexicon::lexicalClassOf(static_cast<WordTag>(tags[i])) == gold;
            ++all, right += tags[i] == e.gold[i];
            if (gold != LexicalClass::other && e.gold[i] != static_cast<std::uint8_t>(WordTag::auxiliary))
                ++content, contentRight += same;
            if (gold == LexicalClass::adjective) ++adjectives, adjectivesRight += same;
        }
    }
    std::printf("held out: tags %.4f, content words %.4f, adjectives %.4f (%ld words)\n", double(right) / double(all),
                double(contentRight) / double(content), double(adjectivesRight) / double(adjectives), all);
}

}  // namespace

int main(int argc, char** argv) {
    const bool holdOut = argc == 4 && std::string_view(argv[1]) == "--hold-out";
    if (argc != 3 && !holdOut) {
        std::fputs("usage: saylark-train-tagger [--hold-out] CORPUS_FOLDER OUT.bin\n", stderr);
        return 2;
    }
    argv += holdOut;
    try {
        const std::vector<Example> examples = readExamples(argv[1], holdOut ? 0 : -1);
        if (examples.empty()) throw std::runtime_error("no sentences of categories a to j in the corpus folder");
        auto fixed = fixedWords(examples);
        Trainer trainer(fixed);
        std::uint64_t state = 31;
        for (int r = 0; r < kRounds; ++r) trainer.round(examples, shuffled(examples.size(), state));
        const std::string bytes = EnglishTagModel::encode(trainer.parts(std::move(fixed)));
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) throw std::runtime_error(std::string("cannot write ") + argv[2]);
        std::fprintf(stderr, "saylark-train-tagger: %zu sentences, %zu bytes\n", examples.size(), bytes.size());
        if (holdOut) {
            const auto model = EnglishTagModel::decode(std::as_bytes(std::span(bytes.data(), bytes.size())));
            printHeldOut(*model, readExamples(argv[1], 1));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "saylark-train-tagger: %s\n", e.what());
        return 1;
    }
    return 0;
}
