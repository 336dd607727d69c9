#pragma once
// What a word tagger tells about each word of a text, and the small interface
// through which the topic engine drives one. The real tagger is WordTagger;
// tests put a scripted tagger in its place to check rules on their own.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace saylark {

enum class LexicalClass { noun, verb, adjective, other };

enum class NameType { none, personalName, placeName, organizationName };

// One word of a text. begin/length are byte offsets into the UTF-8 text that
// was tagged; a joined name ("Buenos Aires") is one word whose range spans
// all of its parts.
struct TaggedWord {
    std::size_t begin = 0;
    std::size_t length = 0;
    LexicalClass lexicalClass = LexicalClass::other;
    // The dictionary form ("go" for "went"); a name's lemma is the name as
    // written; empty when the tagger knows none.
    std::string lemma;
    NameType nameType = NameType::none;

    bool operator==(const TaggedWord&) const = default;
};

// How much the tagger can say for its current language.
enum class TaggerCoverage {
    // Classes and lemmas from a dictionary of the language (for English,
    // classes from the trained tag model and lemmas from the dictionary).
    dictionary,
    // Word boundaries, capitalised names and "noun" for every other word
    // (an unsupported language, or its dictionary files are missing); for
    // English the tag model's classes still, without lemmas.
    segmentationOnly,
};

class WordTagging {
public:
    // Called for each word in text order; return false to stop early.
    using WordHandler = std::function<bool(const TaggedWord&)>;

    virtual ~WordTagging() = default;

    // A language code such as "en", "pt" or "pt-BR"; applies to every text
    // that follows until it is changed.
    virtual void setLanguage(std::string_view languageCode) = 0;

    // Enumerates the words of a UTF-8 text: punctuation, whitespace, symbols
    // and emoji are left out; multi-word names come as one word.
    virtual void enumerateWords(std::string_view text, const WordHandler& handler) = 0;
};

}  // namespace saylark
