// The Brown corpus's files and tags, and its sentences as tagger tokens.

#include "tools/brown/BrownCorpus.hpp"

#include "SaylarkCore/platform/FileBytes.hpp"
#include "SaylarkCore/platform/KeyedLines.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace saylark::dev::Brown {

using Lexicon::WordTag;

// One line makes one sentence. Items are parted by spaces, tabs or carriage returns, and one
// without a slash, or with nothing before it, is left out.
std::vector<Sentence> readFile(const std::filesystem::path& file) {
    const std::vector<std::uint8_t> bytes = FileBytes::read(file);
    // A view into bytes, which must live until the loop is done; the words are copied out of it.
    const std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::vector<Sentence> sentences;
    Lexicon::forEachLine(all, [&sentences](std::string_view line) {
        Sentence sentence;
        std::size_t at = 0;
        while (at < line.size()) {
            const std::size_t start = line.find_first_not_of(" \t\r", at);
            if (start == std::string_view::npos) break;
            // find_first_of gives npos for the last item of a line, and min turns that into the
            // line's end.
            const std::size_t end = std::min(line.find_first_of(" \t\r", start), line.size());
            const std::string_view item = line.substr(start, end - start);
            // Moved on before the checks below, so an item that is left out cannot hold the loop
            // in place.
            at = end;
            // The last slash parts word and tag, as the word may hold slashes itself: "1/2/cd"
            // gives "1/2" and "cd".
            const std::size_t slash = item.rfind('/');
            if (slash == std::string_view::npos || slash == 0) continue;
            std::string tag(item.substr(slash + 1));
            for (char& c : tag) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            sentence.push_back({std::string(item.substr(0, slash)), std::move(tag)});
        }
        // Blank lines, and lines without a usable item, add no sentence.
        if (!sentence.empty()) sentences.push_back(std::move(sentence));
    });
    return sentences;
}

// The name must be exactly four characters: 'c', a letter from 'a' to 'r' and two digits. "ca01"
// gives 'a', while "ca01.txt" or "cs01" gives 0.
char categoryOf(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    if (name.size() != 4 || name[0] != 'c' || name[1] < 'a' || name[1] > 'r') return 0;
    if (name[2] < '0' || name[2] > '9' || name[3] < '0' || name[3] > '9') return 0;
    return name[1];
}

std::vector<std::filesystem::path> textFiles(const std::filesystem::path& folder, char first, char last) {
    std::vector<std::filesystem::path> files;
    // Looks at this folder only, not at those inside it, and throws when it cannot be opened.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const char category = categoryOf(entry.path());
        if (category != 0 && category >= first && category <= last) files.push_back(entry.path());
    }
    // The order of a directory listing is unspecified; sorting makes runs see the files in the
    // same order.
    std::sort(files.begin(), files.end());
    return files;
}

namespace {

// The corpus tag with its foreign-word, title, headline and cited marks
// taken off ("fw-nn-tl" -> "nn").
std::string_view bareTag(std::string_view tag) {
    if (tag.starts_with("fw-")) tag.remove_prefix(3);
    // Repeats until no mark comes off, since marks can stack in either order: "np-tl-hl" loses
    // "-hl" in the first round and "-tl" in the second. A tag that is nothing but a mark is kept,
    // so the result does not become empty here.
    for (bool again = true; again;) {
        again = false;
        for (std::string_view mark : {"-tl", "-hl", "-nc"})
            if (tag.size() > mark.size() && tag.ends_with(mark)) tag.remove_suffix(mark.size()), again = true;
    }
    return tag;
}

// Maps one part of a tag, already free of marks and plus signs. The order of the tests matters:
// special cases and prefixes come first, then the exact table, and what matches nowhere is other.
WordTag tagOfPart(std::string_view part) {
    static constexpr std::array<std::pair<std::string_view, WordTag>, 40> kTags = {{
        {"nn", WordTag::noun},        {"nns", WordTag::noun},       {"np", WordTag::noun},
        {"nps", WordTag::noun},       {"nr", WordTag::noun},        {"nrs", WordTag::noun},
        {"vb", WordTag::verb},        {"vbd", WordTag::verb},       {"vbg", WordTag::verb},
        {"vbn", WordTag::verb},       {"vbz", WordTag::verb},       {"jj", WordTag::adjective},
        {"jjr", WordTag::adjective},  {"jjs", WordTag::adjective},  {"jjt", WordTag::adjective},
        {"rb", WordTag::adverb},      {"rbr", WordTag::adverb},     {"rbt", WordTag::adverb},
        {"rn", WordTag::adverb},      {"ql", WordTag::adverb},      {"qlp", WordTag::adverb},
        {"wrb", WordTag::adverb},     {"wql", WordTag::adverb},     {"at", WordTag::determiner},
        {"ap", WordTag::determiner},  {"abn", WordTag::determiner}, {"abx", WordTag::determiner},
        {"abl", WordTag::determiner}, {"wdt", WordTag::determiner}, {"in", WordTag::preposition},
        {"cc", WordTag::conjunction}, {"cs", WordTag::conjunction}, {"cd", WordTag::number},
        {"od", WordTag::number},      {"md", WordTag::auxiliary},   {"to", WordTag::particle},
        {"rp", WordTag::particle},    {"*", WordTag::particle},     {"ex", WordTag::pronoun},
        {"pn", WordTag::pronoun},
    }};
    if (part.starts_with("dt")) return WordTag::determiner;
    // Must come before the prefix test below, which would make these possessives pronouns.
    if (part == "pp$" || part == "wp$") return WordTag::determiner;
    if (part.starts_with("pp") || part.starts_with("wp")) return WordTag::pronoun;
    if (isAuxiliary(part)) return WordTag::auxiliary;
    // Takes off a possessive or negation sign, so "np$" is looked up as "np". The length test
    // keeps a lone "*", which has its own entry in the table.
    if (part.size() > 1 && (part.back() == '$' || part.back() == '*')) part.remove_suffix(1);
    for (const auto& [name, tag] : kTags)
        if (name == part) return tag;
    return WordTag::other;
}

}  // namespace

// Tests the start of the whole tag, so "bez" and "do*" match but "pps+bez" does not. tagOfPart
// passes single parts, which is how the "bez" of that tag is still found.
bool isAuxiliary(std::string_view corpusTag) {
    const std::string_view tag = bareTag(corpusTag);
    return tag.starts_with("be") || tag.starts_with("hv") || tag.starts_with("do") || tag.starts_with("md");
}

// Splits the tag at each plus sign and picks the part for the piece: "pps+bez" gives a pronoun for
// piece 0 and an auxiliary for piece 1.
WordTag tagOf(std::string_view corpusTag, std::size_t piece) {
    std::string_view tag = bareTag(corpusTag);
    std::vector<std::string_view> parts;
    for (std::size_t plus; (plus = tag.find('+')) != std::string_view::npos; tag.remove_prefix(plus + 1))
        parts.push_back(tag.substr(0, plus));
    parts.push_back(tag);
    const std::string_view last = parts.back();
    // The piece after the last part of "john's" (np$) or "don't" (do*).
    if (piece >= parts.size() && last.size() > 1 && (last.back() == '$' || last.back() == '*'))
        return WordTag::particle;
    // More pieces than parts repeat the last part: piece 2 of "nn" is still a noun.
    return tagOfPart(parts[std::min(piece, parts.size() - 1)]);
}

Tokens tokensOf(const Sentence& sentence, Lexicon::WordSegmenter& segmenter, bool lowerCased) {
    Tokens out;
    std::vector<std::size_t> wordStart;
    for (const Word& w : sentence) {
        if (!out.text.empty()) out.text += ' ';
        // Noted after the space is added, so it is the offset of the word's first byte: "it's
        // here" gives 0 and 5.
        wordStart.push_back(out.text.size());
        out.text += w.text;
    }
    // Changes ASCII letters in place, so the text keeps its length and the offsets in wordStart
    // still hold.
    if (lowerCased)
        for (char& c : out.text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    segmenter.tokens(out.text, Lexicon::Language::english, out.tokens);
    std::size_t word = 0, piece = 0;
    for (const Lexicon::Token& token : out.tokens) {
        // Finds the last word that starts at or before the token, searching on from the previous
        // one, so tokens must come in text order. If "it's here" is cut at 0, 2 and 5, the words
        // are 0, 0, 1 and the pieces 0, 1, 0.
        std::size_t at = word;
        while (at + 1 < wordStart.size() && wordStart[at + 1] <= token.begin) ++at;
        // word starts at 0 before a token has been seen, so without the test for an empty list the
        // first token would count as piece 1.
        piece = at == word && !out.word.empty() ? piece + 1 : 0;
        word = at;
        out.word.push_back(word);
        out.tags.push_back(tagOf(sentence[word].tag, piece));
    }
    return out;
}

}  // namespace saylark::dev::Brown
