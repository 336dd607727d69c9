#pragma once
// The word tagger's view of a dictionary: the readings a word form may have
// and whether its capitalised form is a proper name. The English lexicon
// (WordNetLexicon) and the Hunspell lexicons (HunspellLexicon) both answer in
// these terms, so the tagger's choice among readings is written once.

#include "SaylarkCore/platform/WordTagging.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace saylark::Lexicon {

// The languages with a dictionary; everything else is `other`.
enum class Language { english, spanish, portuguese, french, other };

Language languageOf(std::string_view languageCode);

// One way to read a word: its class, its dictionary form and how likely the
// reading is when nothing around the word decides (higher wins).
struct Reading {
    LexicalClass lexicalClass = LexicalClass::noun;
    std::string lemma;
    int weight = 1;
};

// What a dictionary lists for the capitalised form of a word.
struct ProperName {
    bool listed = false;
    // The kind of name when the dictionary says (a city, a person ...).
    NameType type = NameType::none;
    // Listed only as a day or month name, which is capitalised without being
    // a name in English.
    bool isCalendarWord = false;
};

// How a function word steers the reading of the word after it.
enum class Role {
    content,     // an ordinary word
    determiner,  // articles, possessives, demonstratives: a noun follows
    pronoun,     // subject and object pronouns: a verb follows
    auxiliary,   // auxiliaries, modals and the infinitive marker: a verb follows
    other,       // prepositions, conjunctions, adverbs and particles
};

// A word whose reading our own tables fix, whatever the dictionaries say.
struct FixedWord {
    Role role = Role::other;
    LexicalClass lexicalClass = LexicalClass::other;
    std::string_view lemma;  // empty: the word itself
    // Participles and infinitives that are also common nouns ("été",
    // "estado") give way to a noun reading unless the neighbour decides.
    int weight = 10;
};

// Function words and the irregular forms of a few verbs that the
// dictionaries get wrong, looked up by their lowercased form.
const FixedWord* fixedWord(Language language, std::string_view lowerForm);

// Prefers, among readings, the one the previous word's role calls for:
// after a determiner a noun (else anything but a verb), after a pronoun or an
// auxiliary a verb; otherwise (or when no reading fits) the highest weight, earliest
// first. Returns nullptr for an empty list.
const Reading* chooseReading(const std::vector<Reading>& readings, Role previous);

}  // namespace saylark::Lexicon
