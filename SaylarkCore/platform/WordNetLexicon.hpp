#pragma once
// English readings from WordNet's data files: the index of each part of
// speech, the exception lists of irregular forms, and (for names) the noun
// synsets, which tell a city from a person, and the adjective synsets, which
// tell a proper adjective ("French") from a common one. Loaded once per
// process and folder, then shared read-only by every tagger.

#include "SaylarkCore/platform/KeyedLines.hpp"
#include "SaylarkCore/platform/Lexicon.hpp"

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace saylark::Lexicon {

class WordNetLexicon {
public:
    // The shared lexicon of `folder`, loaded on first use; nullptr when one
    // of its index or exception files cannot be read.
    static std::shared_ptr<const WordNetLexicon> shared(const std::filesystem::path& folder);

    // The default data folder of the system's WordNet package.
    static std::filesystem::path defaultFolder();

    // Readings of a lowercased English word form, noun, verb, adjective and
    // adverb (as `other`) in that order; empty for a word WordNet lacks.
    std::vector<Reading> readings(std::string_view lowerWord) const;

    // What WordNet knows of a name, looked up in lowercase with parts joined
    // by '_' ("buenos_aires").
    ProperName properName(std::string_view lowerKey) const;

    // Whether WordNet writes the word with a capital as an adjective
    // ("American", "Christian"; not "frank"), lowercased as `lowerWord`.
    bool isProperAdjective(std::string_view lowerWord) const;

    // Whether the lowercased word has a noun, verb, adjective or adverb entry.
    bool knows(std::string_view lowerWord) const;

    WordNetLexicon(const WordNetLexicon&) = delete;
    WordNetLexicon& operator=(const WordNetLexicon&) = delete;
    ~WordNetLexicon();

private:
    WordNetLexicon() = default;
    bool load(const std::filesystem::path& folder);

    enum Pos { noun, verb, adjective, adverb, posCount };

    // The base forms of `word` as `pos`, most likely first.
    std::vector<std::string_view> baseForms(std::string_view word, Pos pos, std::string& scratch) const;

    std::array<KeyedLines, posCount> index_;       // lemma -> rest of its index line
    std::array<KeyedLines, posCount> exceptions_;  // form -> its base forms
    // The lexicographer file of the first sense that writes `lowerKey` with a
    // capital, read from the data file of `pos` (noun or adjective).
    std::optional<long> capitalisedSense(Pos pos, std::string_view lowerKey) const;

    // data.noun and data.adj, mapped read-only; empty when one cannot be
    // mapped, which only costs the kinds of names and the proper adjectives.
    std::array<std::string_view, posCount> data_{};
};

}  // namespace saylark::Lexicon
