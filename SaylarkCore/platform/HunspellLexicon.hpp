#pragma once
// Spanish, Portuguese and French readings from the Hunspell dictionaries.
// A Hunspell object is not safe to share between threads, so each tagger
// uses its own, borrowed from the process's loaded dictionaries that no other
// tagger holds (and loaded when there is none). The read-only side tables
// (the Spanish stems' affix flags) and the second Portuguese dictionary,
// which is large and consulted only for words the first one lacks, are
// shared by the whole process.

#include "SaylarkCore/platform/KeyedLines.hpp"
#include "SaylarkCore/platform/Lexicon.hpp"
#include "SaylarkCore/platform/SharedAnalyses.hpp"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class Hunspell;

namespace saylark::Lexicon {

class SharedDictionary;

// Where a Hunspell dictionary's two files are.
struct DictionaryFiles {
    std::filesystem::path aff;
    std::filesystem::path dic;
};

class HunspellLexicon {
public:
    // The lexicon of a language with a Hunspell dictionary in `folder`;
    // nullptr when the language has none or its files are missing. Answers
    // are also looked up in and added to `shared` when one is given.
    static std::unique_ptr<HunspellLexicon> open(Language language, const std::filesystem::path& folder,
                                                 std::shared_ptr<SharedAnalyses> shared = nullptr);

    static std::filesystem::path defaultFolder();

    ~HunspellLexicon();
    HunspellLexicon(const HunspellLexicon&) = delete;
    HunspellLexicon& operator=(const HunspellLexicon&) = delete;

    // Readings of a lowercased word form; empty when no dictionary has it.
    const std::vector<Reading>& readings(const std::string& lowerWord);

    // What the dictionary lists for a word as written with its capital.
    ProperName properName(const std::string& asWritten);

private:
    HunspellLexicon(Language language, DictionaryFiles primaryFiles);

    std::vector<Reading> analyse(const std::string& lowerWord);
    std::vector<std::string> analyses(const std::string& word);
    void addReadings(std::string_view analysis, const std::string& word, std::vector<Reading>& out) const;

    Language language_;
    DictionaryFiles primaryFiles_;
    // Loaded dictionaries are shared out one lexicon at a time; this one's is
    // taken when it first analyses a word and given back when it goes.
    std::unique_ptr<Hunspell> primary_;
    // Portuguese only: where the Brazilian dictionary is, and it once opened.
    std::filesystem::path fallbackFolder_;
    std::shared_ptr<SharedDictionary> fallback_;
    std::shared_ptr<const KeyedLines> stemFlags_;  // Spanish only
    std::shared_ptr<SharedAnalyses> shared_;
    // Every answer is remembered: a conversation repeats its words a lot and
    // a Hunspell analysis costs microseconds.
    std::unordered_map<std::string, std::vector<Reading>> readingCache_;
    std::unordered_map<std::string, ProperName> properCache_;
};

}  // namespace saylark::Lexicon
