// saylark-dev tagger-check FILES...: how well the English word tagger finds
// the nouns, verbs and adjectives of Brown-format tagged files, as written
// and lower-cased: the share of content words tagged with their class, noun
// precision, each class's share, the most frequent confusions and the words
// most often wrongly tagged noun. Forms of be, have and do, modals and
// punctuation are not counted. A joined name ("New York") is one word of the
// tagger's and counts once, by its last part; how many parts before it were
// left out, and the figures when every part counts, are printed below.

#include "SaylarkCore/platform/WordTagger.hpp"
#include "tools/brown/BrownCorpus.hpp"
#include "tools/saylark-dev/Commands.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>

namespace saylark::dev {

namespace {

using Lexicon::WordTag;

constexpr std::array<const char*, 4> kClassNames = {"noun", "verb", "adjective", "other"};

using Table = std::array<std::array<long, 4>, 4>;  // [corpus class][tagger class]

struct Tally {
    Table table{};
    Table everyPart{};  // the same with every part of a joined name
    std::map<std::string, long> wronglyNoun;
    long nameParts = 0;           // parts of joined names before their last
    long namePartAdjectives = 0;  // those the corpus tags adjective ("New" in "New York")
};

// Whether the token at `i` is the one that stands for its corpus word: the
// head of "hard-fought" is its last token, that of "john's" or "don't" its first.
bool standsForWord(const Brown::Tokens& t, const Brown::Sentence& s, std::size_t i) {
    const std::string& tag = s[t.word[i]].tag;
    const bool firstCounts = tag.find_first_of("+$*") != std::string::npos;
    if (firstCounts) return i == 0 || t.word[i - 1] != t.word[i] || tag.find('+') != std::string::npos;
    return i + 1 == t.word.size() || t.word[i + 1] != t.word[i];
}

void tallySentence(const Brown::Sentence& sentence, bool lowerCased, Lexicon::WordSegmenter& segmenter,
                   WordTagger& tagger, Tally& tally) {
    const Brown::Tokens t = Brown::tokensOf(sentence, segmenter, lowerCased);
    const std::vector<TaggedWord> words = tagger.words(t.text);
    std::size_t w = 0;
    for (std::size_t i = 0; i < t.tokens.size(); ++i) {
        const std::size_t at = t.tokens[i].begin;
        while (w < words.size() && words[w].begin + words[w].length <= at) ++w;
        if (w == words.size() || words[w].begin > at) continue;  // a token the tagger left out
        if (t.tags[i] == WordTag::auxiliary || !standsForWord(t, sentence, i)) continue;
        const auto gold = static_cast<std::size_t>(Lexicon::lexicalClassOf(t.tags[i]));
        const auto got = static_cast<std::size_t>(words[w].lexicalClass);
        ++tally.everyPart[gold][got];
        if (words[w].begin + words[w].length > t.tokens[i].end) {  // not the name's last part
            ++tally.nameParts;
            tally.namePartAdjectives += gold == 2;
            continue;
        }
        ++tally.table[gold][got];
        if (got == 0 && gold != 0) ++tally.wronglyNoun[t.tokens[i].lower];
    }
}

double share(long part, long whole) {
    return whole == 0 ? 0.0 : static_cast<double>(part) / static_cast<double>(whole);
}

struct Figures {
    double content, nounPrecision, adjectives, nouns, verbs;
};

Figures figuresOf(const Table& table) {
    long content = 0, contentRight = 0, taggedNoun = 0;
    for (std::size_t g = 0; g < 3; ++g)
        for (std::size_t p = 0; p < 4; ++p) content += table[g][p], contentRight += g == p ? table[g][p] : 0;
    for (std::size_t g = 0; g < 4; ++g) taggedNoun += table[g][0];
    auto recall = [&](std::size_t c) {
        long all = 0;
        for (long n : table[c]) all += n;
        return share(table[c][c], all);
    };
    return {share(contentRight, content), share(table[0][0], taggedNoun), recall(2), recall(0), recall(1)};
}

void printMistakes(const char* heading, const Tally& t) {
    std::vector<std::pair<long, std::string>> confusions;
    for (std::size_t g = 0; g < 4; ++g)
        for (std::size_t p = 0; p < 4; ++p)
            if (g != p && t.table[g][p] > 0)
                confusions.push_back({t.table[g][p], std::string(kClassNames[g]) + " tagged " + kClassNames[p]});
    std::sort(confusions.rbegin(), confusions.rend());
    std::printf("\nmost frequent confusions, %s:\n", heading);
    for (std::size_t i = 0; i < std::min<std::size_t>(6, confusions.size()); ++i)
        std::printf("  %-28s %ld\n", confusions[i].second.c_str(), confusions[i].first);
    std::vector<std::pair<long, std::string>> words;
    for (const auto& [word, n] : t.wronglyNoun) words.push_back({n, word});
    std::sort(words.begin(), words.end(),
              [](const auto& a, const auto& b) { return a.first != b.first ? a.first > b.first : a.second < b.second; });
    std::printf("most frequent words wrongly tagged noun, %s:\n ", heading);
    for (std::size_t i = 0; i < std::min<std::size_t>(20, words.size()); ++i)
        std::printf(" %s (%ld)", words[i].second.c_str(), words[i].first);
    std::printf(
        "\nparts of joined names before their last, %s: %ld, of them adjectives (\"New\" of \"New York\"): %ld\n",
        heading, t.nameParts, t.namePartAdjectives);
    const Figures all = figuresOf(t.everyPart);
    std::printf("counting every part: content words %.3f, noun precision %.3f, adjectives %.3f\n", all.content,
                all.nounPrecision, all.adjectives);
}

}  // namespace

int taggerCheckCommand(const Args& args) {
    if (args.empty()) throw UsageError{"tagger-check takes one or more Brown-format files"};
    Lexicon::WordSegmenter segmenter;
    WordTagger tagger;
    tagger.setLanguage("en");
    std::array<Tally, 2> tallies;  // as written, lower-cased
    for (const std::string& file : args)
        for (const Brown::Sentence& sentence : Brown::readFile(file))
            for (std::size_t lower = 0; lower < 2; ++lower)
                tallySentence(sentence, lower == 1, segmenter, tagger, tallies[lower]);
    const Figures written = figuresOf(tallies[0].table), lower = figuresOf(tallies[1].table);
    const auto row = [](const char* name, double a, double b) { std::printf("| %-68s | %.3f | %.3f |\n", name, a, b); };
    std::printf("| %-68s | as written | lower-cased |\n|---|---|---|\n", "figure");
    row("content words (nouns, verbs, adjectives) tagged with their class", written.content, lower.content);
    row("words tagged noun that are nouns (noun precision)", written.nounPrecision, lower.nounPrecision);
    row("adjectives tagged adjective", written.adjectives, lower.adjectives);
    row("nouns tagged noun", written.nouns, lower.nouns);
    row("verbs tagged verb", written.verbs, lower.verbs);
    printMistakes("as written", tallies[0]);
    printMistakes("lower-cased", tallies[1]);
    return 0;
}

}  // namespace saylark::dev
