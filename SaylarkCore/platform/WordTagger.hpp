#pragma once
// Our word tagger: for each word of a text in a given language, its range,
// its lexical class (noun, verb, adjective or other), its lemma and whether
// it is a personal, place or organisation name.
//
// Words come from ICU's word break iterator. English classes come from our
// trained tag model (EnglishTagModel), which reads each sentence's lowercased
// words, and English lemmas from WordNet for the class the model chose.
// Spanish, Portuguese and French classes and lemmas come from the Hunspell
// dictionaries, with small tables of our own for function words and for the
// irregular verbs the dictionaries stem wrongly; where a word has several
// readings the previous word decides (after a determiner a noun, after a
// pronoun or an auxiliary a verb). Elisions and clitics are words of their
// own ("l'" + "ami", "we" + "'re"). Names are found by capitalisation inside
// a sentence and by capitalised words no dictionary knows, joined when they
// follow one another ("Buenos Aires"); a text written all in capitals names
// nothing by its capitals. In English a word that is also written with a
// capital as an adjective ("French", "Christian") is an adjective where the
// model tags it so before a noun or after a form of be, a name elsewhere. Other languages, or a language whose dictionary
// files are missing, get words, capitalised names and "noun". The words of a
// text never depend on the texts tagged before it.
//
// A tagger is not safe to share between threads: make one per thread. The
// dictionaries' shared tables are loaded once per process, the Hunspell
// dictionary of a language when a tagger first needs it.

#include "SaylarkCore/platform/WordTagging.hpp"

#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

namespace saylark {

namespace Lexicon {
class SharedAnalyses;
}

class WordTagger final : public WordTagging {
public:
    // Where the dictionaries live; the defaults are the system packages'.
    struct DataFolders {
        std::filesystem::path wordNet;
        std::filesystem::path hunspell;
        static DataFolders system();
    };

    // A tagger for English with the system's dictionaries.
    WordTagger();
    explicit WordTagger(DataFolders folders);
    // A tagger that shares its dictionary answers with the other taggers
    // given the same store (the workers of one conversation).
    WordTagger(DataFolders folders, std::shared_ptr<Lexicon::SharedAnalyses> shared);
    static std::shared_ptr<Lexicon::SharedAnalyses> makeSharedAnalyses();
    ~WordTagger() override;
    WordTagger(const WordTagger&) = delete;
    WordTagger& operator=(const WordTagger&) = delete;

    void setLanguage(std::string_view languageCode) override;
    void enumerateWords(std::string_view text, const WordHandler& handler) override;

    // All words of a text, for callers that want them at once.
    std::vector<TaggedWord> words(std::string_view text);

    // How much the tagger can tell for the current language: `dictionary`
    // when its dictionary files were found and loaded.
    TaggerCoverage coverage() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace saylark
