// The tagger proper: tokens from WordSegmenter, names found and joined, and
// for every other word the reading its neighbour calls for.

#include "SaylarkCore/platform/WordTagger.hpp"

#include "SaylarkCore/platform/EnglishTagModel.hpp"
#include "SaylarkCore/platform/HunspellLexicon.hpp"
#include "SaylarkCore/platform/WordNetLexicon.hpp"
#include "SaylarkCore/platform/WordSegmenter.hpp"

#include <array>
#include <unordered_map>

namespace saylark {

using namespace Lexicon;

namespace {

// Lowercase words that may sit inside a joined name ("Rio de Janeiro",
// "Bank of America") when a capitalised part follows them.
bool isNameConnector(std::string_view lower) {
    static constexpr std::array<std::string_view, 15> kConnectors = {"of", "de",  "da", "do", "das", "dos", "del", "di",
                                                                     "du", "des", "la", "le", "van", "von", "y"};
    for (std::string_view c : kConnectors)
        if (c == lower) return true;
    return false;
}

// Last parts that make a name an organisation's.
bool isOrganisationWord(std::string_view lower) {
    static constexpr std::array<std::string_view, 22> kWords = {
        "inc",        "corp",        "corporation", "ltd",          "llc",       "co",       "company", "bank",
        "university", "universidad", "université",  "universidade", "college",   "airlines", "group",   "gmbh",
        "club",       "hospital",    "hôpital",     "foundation",   "institute", "museum"};
    for (std::string_view w : kWords)
        if (w == lower) return true;
    return false;
}

// First parts that make a name a place's ("Ciudad de México", "San José").
bool isPlaceWord(std::string_view lower) {
    static constexpr std::array<std::string_view, 16> kWords = {"ciudad", "city", "san",   "santa",  "são",  "saint",
                                                                "st",     "port", "porto", "puerto", "lake", "mount",
                                                                "rio",    "río",  "villa", "vila"};
    for (std::string_view w : kWords)
        if (w == lower) return true;
    return false;
}

// Nouns that stand for an adverb of time or place ("see Christian tomorrow"):
// a proper adjective is not read before them.
bool isAdverbialNoun(std::string_view lower) {
    static constexpr std::array<std::string_view, 5> kWords = {"today", "tonight", "tomorrow", "yesterday", "home"};
    for (std::string_view w : kWords)
        if (w == lower) return true;
    return false;
}

// A text shouted in capitals: most of its letters are upper case, over at
// least two words of two or more letters.
bool isShouted(const std::vector<Token>& tokens) {
    int upper = 0, lower = 0, upperWords = 0;
    for (const Token& t : tokens) {
        upper += t.upperLetters;
        lower += t.lowerLetters;
        upperWords += t.allUpper;
    }
    return upperWords >= 2 && upper >= 4 * lower;
}

}  // namespace

struct WordTagger::Impl {
    DataFolders folders;
    std::shared_ptr<SharedAnalyses> shared;
    Language language = Language::english;
    WordSegmenter segmenter;
    std::shared_ptr<const WordNetLexicon> wordNet;  // for English, and for kinds of names
    bool wordNetTried = false;
    std::array<std::unique_ptr<HunspellLexicon>, 4> hunspell;
    std::array<bool, 4> hunspellTried{};

    const WordNetLexicon* englishNames() {
        if (!wordNetTried) {
            wordNet = WordNetLexicon::shared(folders.wordNet);
            wordNetTried = true;
        }
        return wordNet.get();
    }

    HunspellLexicon* dictionary() {
        if (language == Language::english || language == Language::other) return nullptr;
        const auto slot = static_cast<std::size_t>(language);
        if (!hunspellTried[slot]) {
            hunspell[slot] = HunspellLexicon::open(language, folders.hunspell, shared);
            hunspellTried[slot] = true;
        }
        return hunspell[slot].get();
    }

    bool hasDictionary() {
        if (language == Language::english) return englishNames() != nullptr;
        return dictionary() != nullptr;
    }

    // English readings already worked out, as the Hunspell lexicons keep theirs.
    std::unordered_map<std::string, std::vector<Reading>> englishReadings;

    const std::vector<Reading>& readings(const std::string& lower) {
        static const std::vector<Reading> none;
        if (language == Language::english) {
            const WordNetLexicon* en = englishNames();
            if (!en) return none;
            if (const auto it = englishReadings.find(lower); it != englishReadings.end()) return it->second;
            if (englishReadings.size() >= 200000) englishReadings.clear();
            return englishReadings.emplace(lower, en->readings(lower)).first->second;
        }
        if (HunspellLexicon* dict = dictionary()) return dict->readings(lower);
        return none;
    }

    // WordNet's names already looked up, by their lowercase key.
    std::unordered_map<std::string, ProperName> listedNames;
    // Whether WordNet writes a word as a proper adjective, by the words already asked about.
    std::unordered_map<std::string, bool> properAdjectiveWords;

    // What WordNet lists under a lowercase key ("buenos_aires").
    ProperName listedName(const std::string& key) {
        const WordNetLexicon* en = englishNames();
        if (!en) return {};
        if (const auto it = listedNames.find(key); it != listedNames.end()) return it->second;
        if (listedNames.size() >= 200000) listedNames.clear();
        return listedNames.emplace(key, en->properName(key)).first->second;
    }

    ProperName properName(const Token& token, std::string_view written) {
        if (language == Language::english) return listedName(token.lower);
        if (HunspellLexicon* dict = dictionary()) return dict->properName(std::string(written));
        return {};
    }

    std::vector<Token> tokenRoom;  // the last text's tokens, kept for their room
    // Per token of the text being tagged: the length of the name it starts
    // (0 for none, 1 for an ordinary word, nameInside inside a name), and
    // for English its model keys and tag.
    static constexpr std::size_t nameInside = static_cast<std::size_t>(-1);
    std::vector<std::size_t> runs;
    // Per token: a capitalised word inside a sentence that may be a proper
    // adjective ("the French team"); the model decides, and it is a name
    // unless the model tags it adjective where adjectives stand.
    std::vector<std::uint8_t> properAdjectives;
    std::vector<std::uint8_t> modelTags;
    std::vector<WordKeys> modelKeys;
    std::unique_ptr<TagMemo> memo;  // made on the first English text

    void tag(std::string_view text, const WordHandler& handler);
    void tagTokens(std::vector<Token>& tokens, std::string_view text, const WordHandler& handler);
    void findNames(const std::vector<Token>& tokens, std::string_view text);
    bool mayBeProperAdjective(const Token& token);
    void tagWithModel(const EnglishTagModel& model, const std::vector<Token>& tokens);
    bool standsAsAdjective(const std::vector<Token>& tokens, std::size_t at) const;
    TaggedWord modelWord(const Token& token, WordTag tag);
    std::size_t nameRun(const std::vector<Token>& tokens, std::size_t first, std::string_view text);
    NameType nameType(const std::vector<Token>& tokens, std::size_t first, std::size_t last, std::string_view text);
    TaggedWord ordinaryWord(const Token& token, Role& previous);
};

// How many tokens from `first` on form a name (0 when the token there does
// not start one).
std::size_t WordTagger::Impl::nameRun(const std::vector<Token>& tokens, std::size_t first, std::string_view text) {
    const Token& head = tokens[first];
    if (head.isNumber || !head.capitalised) return 0;
    // A word in capitals that a dictionary reads as a common word is emphasis
    // ("I LOVE it"), not an acronym.
    if (head.allUpper && !readings(head.lower).empty() &&
        !properName(head, text.substr(head.begin, head.end - head.begin)).listed)
        return 0;
    // A capitalised function word ("The", "I", "La") starts a name only when
    // the dictionary lists the two together ("La Paz", "El Salvador").
    const bool headIsFunctionWord = fixedWord(language, head.lower) != nullptr;
    std::size_t last = first;
    while (last + 1 < tokens.size()) {
        const Token& next = tokens[last + 1];
        if (!next.joinsPrevious || next.isNumber) break;
        if (next.capitalised && !fixedWord(language, next.lower)) {
            ++last;
        } else if (isNameConnector(next.lower) && last + 2 < tokens.size() && tokens[last + 2].joinsPrevious &&
                   tokens[last + 2].capitalised && !tokens[last + 2].isNumber) {
            last += 2;
        } else {
            break;
        }
    }
    auto joinedKey = [&](std::size_t from, std::size_t to) {
        std::string key;
        for (std::size_t i = from; i <= to; ++i) key += (i > from ? "_" : "") + tokens[i].lower;
        return key;
    };
    const WordNetLexicon* gazetteer = englishNames();
    if (headIsFunctionWord) {
        if (last == first || !gazetteer || !listedName(joinedKey(first, last)).listed) return 0;
        return last - first + 1;
    }
    if (!head.startsSentence) {
        // Inside a sentence a capital marks a name, except English day and
        // month names.
        if (last == first && language == Language::english && properName(head, {}).isCalendarWord) return 0;
        return last - first + 1;
    }
    // At the start of a sentence every word is capitalised: a known common
    // word is not a name unless a dictionary lists it as one and it reads
    // only as a noun ("Paris"), or it is part of a listed name.
    // Without a dictionary nothing tells a name from any other first word.
    if (!hasDictionary()) return 0;
    const std::string_view written = text.substr(head.begin, head.end - head.begin);
    const std::vector<Reading>& common = readings(head.lower);
    if (common.empty()) return last - first + 1;
    if (last > first && gazetteer && listedName(joinedKey(first, last)).listed) return last - first + 1;
    bool onlyNoun = true;
    for (const Reading& r : common) onlyNoun = onlyNoun && r.lexicalClass == LexicalClass::noun;
    const ProperName proper = properName(head, written);
    if (last == first) return proper.listed && onlyNoun && !proper.isCalendarWord ? 1 : 0;
    return 0;  // the parts after the head start their own name
}

NameType WordTagger::Impl::nameType(const std::vector<Token>& tokens, std::size_t first, std::size_t last,
                                    std::string_view text) {
    std::string key;
    bool acronym = false;
    for (std::size_t i = first; i <= last; ++i) {
        key += (i > first ? "_" : "") + tokens[i].lower;
        acronym = acronym || tokens[i].allUpper;
    }
    if (const ProperName listed = listedName(key); listed.type != NameType::none) return listed.type;
    if (first == last && language != Language::english) {
        const ProperName listed =
            properName(tokens[first], text.substr(tokens[first].begin, tokens[first].end - tokens[first].begin));
        if (listed.type != NameType::none) return listed.type;
    }
    if (acronym || isOrganisationWord(tokens[last].lower) || isOrganisationWord(tokens[first].lower))
        return NameType::organizationName;
    if (last > first && isPlaceWord(tokens[first].lower)) return NameType::placeName;
    return NameType::personalName;
}

TaggedWord WordTagger::Impl::ordinaryWord(const Token& token, Role& previous) {
    TaggedWord word;
    word.begin = token.begin;
    word.length = token.end - token.begin;
    if (token.isNumber) {
        previous = Role::other;
        return word;
    }
    const FixedWord* fixed = fixedWord(language, token.lower);
    if (fixed && token.lower == "'s" && previous == Role::pronoun) {
        // "it's", "she's": the clitic is "is" after a pronoun, a possessive otherwise.
        static constexpr FixedWord kIs{Role::auxiliary, LexicalClass::verb, "be", 10};
        fixed = &kIs;
    }
    const bool haveDictionary = hasDictionary();
    const Reading* chosen = nullptr;
    Reading own;  // the fixed word's reading
    std::vector<Reading> candidates;
    if (fixed) {
        own = {fixed->lexicalClass, std::string(fixed->lemma.empty() ? token.lower : fixed->lemma), fixed->weight};
        chosen = &own;  // alone, it is the one chosen
        // A weak form ("été", "estado") competes with the dictionary's other readings.
        if (fixed->weight < 3 && haveDictionary) {
            candidates.push_back(own);
            for (const Reading& r : readings(token.lower))
                if (r.lexicalClass != LexicalClass::verb) candidates.push_back(r);
            chosen = chooseReading(candidates, previous);
        }
    } else if (haveDictionary) {
        chosen = chooseReading(readings(token.lower), previous);
    }
    if (chosen) {
        word.lexicalClass = chosen->lexicalClass;
        word.lemma = chosen->lemma;
    } else {
        word.lexicalClass = LexicalClass::noun;  // unknown words are mostly nouns
    }
    Role role = fixed ? fixed->role : Role::content;
    // "je la vois", "yo lo vi": after a pronoun an article is an object pronoun.
    if (role == Role::determiner && previous == Role::pronoun) role = Role::pronoun;
    if (chosen && fixed && chosen->lexicalClass != fixed->lexicalClass) role = Role::content;
    // "a big plan": the noun the determiner announced may come after an adjective.
    if (role == Role::content && previous == Role::determiner && chosen &&
        chosen->lexicalClass == LexicalClass::adjective)
        role = Role::determiner;
    previous = role;
    return word;
}

void WordTagger::Impl::tag(std::string_view text, const WordHandler& handler) {
    // The tokens take over the room of the last text's (a handler that tags
    // another text meanwhile gets room of its own).
    std::vector<Token> tokens = std::move(tokenRoom);
    segmenter.tokens(text, language, tokens);
    tagTokens(tokens, text, handler);
    tokenRoom = std::move(tokens);
}

// A word capitalised inside a sentence that English writes with a capital
// as an adjective too ("American", "Christian"; not "Frank").
bool WordTagger::Impl::mayBeProperAdjective(const Token& token) {
    if (language != Language::english || token.startsSentence || token.allUpper || !token.capitalised) return false;
    const WordNetLexicon* en = englishNames();
    if (!en) return false;
    if (const auto it = properAdjectiveWords.find(token.lower); it != properAdjectiveWords.end()) return it->second;
    if (properAdjectiveWords.size() >= 200000) properAdjectiveWords.clear();
    return properAdjectiveWords.emplace(token.lower, en->isProperAdjective(token.lower)).first->second;
}

// Fills `runs` and `properAdjectives` for the tokens of a text.
void WordTagger::Impl::findNames(const std::vector<Token>& tokens, std::string_view text) {
    runs.assign(tokens.size(), 1);
    properAdjectives.assign(tokens.size(), 0);
    for (std::size_t i = 0; i < tokens.size();) {
        const Token& token = tokens[i];
        std::size_t run = nameRun(tokens, i, text);
        if (run == 1 && mayBeProperAdjective(token)) {
            properAdjectives[i] = 1;
            run = 0;
        }
        if (run == 0 && token.allUpper && fixedWord(language, token.lower) == nullptr &&
            (!hasDictionary() || readings(token.lower).empty()))
            run = 1;  // an acronym no dictionary reads as a word ("NASA", not "LOVE")
        if (run == 0) {
            ++i;
            continue;
        }
        runs[i] = run + 1;  // run + 1: a name of `run` tokens
        for (std::size_t k = 1; k < run; ++k) runs[i + k] = nameInside;
        i += run;
    }
}

// The model's tag for every token, a sentence at a time; names are nouns and
// numbers numbers before the model reads the rest. A possible proper
// adjective the model does not tag adjective is a name after all.
void WordTagger::Impl::tagWithModel(const EnglishTagModel& model, const std::vector<Token>& tokens) {
    if (!memo) memo = std::make_unique<TagMemo>();
    modelKeys.resize(tokens.size());
    modelTags.assign(tokens.size(), kWordTagCount);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        modelKeys[i] = TagFeatures::neighbourKeysOf(tokens[i].lower);
        if (runs[i] != 1) modelTags[i] = static_cast<std::uint8_t>(WordTag::noun);
        else if (tokens[i].isNumber) modelTags[i] = static_cast<std::uint8_t>(WordTag::number);
        else modelTags[i] = model.fixedTag(modelKeys[i].word);
        // Only a word the model scores reads its own other keys.
        if (modelTags[i] == kWordTagCount) modelKeys[i] = TagFeatures::keysOf(tokens[i].lower);
    }
    for (std::size_t begin = 0; begin < tokens.size();) {
        std::size_t end = begin + 1;
        while (end < tokens.size() && !tokens[end].startsSentence) ++end;
        model.tagSentence(std::span(modelKeys).subspan(begin, end - begin),
                          std::span(modelTags).subspan(begin, end - begin), memo.get());
        begin = end;
    }
    for (std::size_t i = 0; i < tokens.size(); ++i)
        if (properAdjectives[i] && !standsAsAdjective(tokens, i)) runs[i] = 2;
}

// Whether a possible proper adjective the model tagged stands where an
// adjective does: before a noun or another adjective ("the French team",
// "American Catholic bishops"), or after a form of be ("she is French").
// Elsewhere it is a name ("ask Roman about it", "meeting Christian tomorrow").
bool WordTagger::Impl::standsAsAdjective(const std::vector<Token>& tokens, std::size_t at) const {
    if (modelTags[at] != static_cast<std::uint8_t>(WordTag::adjective)) return false;
    const auto tagIs = [this](std::size_t i, WordTag tag) { return modelTags[i] == static_cast<std::uint8_t>(tag); };
    if (at > 0 && tagIs(at - 1, WordTag::auxiliary)) return true;
    const std::size_t next = at + 1;
    if (next == tokens.size() || tokens[next].startsSentence || runs[next] != 1) return false;
    return (tagIs(next, WordTag::noun) || tagIs(next, WordTag::adjective)) && !isAdverbialNoun(tokens[next].lower);
}

// An ordinary English word as the model tagged it, with the dictionary form
// WordNet gives for that class.
TaggedWord WordTagger::Impl::modelWord(const Token& token, WordTag tag) {
    TaggedWord word;
    word.begin = token.begin;
    word.length = token.end - token.begin;
    word.lexicalClass = lexicalClassOf(tag);
    if (token.isNumber) return word;
    // Function words and auxiliaries take their lemma from our own table.
    if (word.lexicalClass == LexicalClass::other || tag == WordTag::auxiliary) {
        const FixedWord* fixed = fixedWord(language, token.lower);
        if (fixed && (fixed->lexicalClass == word.lexicalClass || tag == WordTag::auxiliary))
            word.lemma = fixed->lemma.empty() ? token.lower : std::string(fixed->lemma);
        if (tag == WordTag::auxiliary && token.lower == "'s")
            word.lemma = "be";  // "it's"; the possessive is a particle
        if (tag == WordTag::auxiliary && word.lemma.empty()) word.lemma = token.lower;
        return word;
    }
    // The likeliest reading of that class, the earliest among equals.
    const Reading* chosen = nullptr;
    for (const Reading& r : readings(token.lower))
        if (r.lexicalClass == word.lexicalClass && (!chosen || r.weight > chosen->weight)) chosen = &r;
    if (chosen) word.lemma = chosen->lemma;
    return word;
}

void WordTagger::Impl::tagTokens(std::vector<Token>& tokens, std::string_view text, const WordHandler& handler) {
    const bool shouted = isShouted(tokens);
    if (shouted)
        for (Token& t : tokens) t.capitalised = t.allUpper = false;
    findNames(tokens, text);
    const EnglishTagModel* model = language == Language::english ? EnglishTagModel::builtIn() : nullptr;
    if (model) {
        tagWithModel(*model, tokens);
    } else {
        for (std::size_t i = 0; i < tokens.size(); ++i)
            if (properAdjectives[i]) runs[i] = 2;  // without the model, a name as before
    }
    Role previous = Role::other;
    for (std::size_t i = 0; i < tokens.size();) {
        const Token& token = tokens[i];
        if (token.startsSentence) previous = Role::other;
        TaggedWord word;
        if (runs[i] > 1) {
            const std::size_t run = runs[i] - 1;
            const Token& last = tokens[i + run - 1];
            word.begin = token.begin;
            word.length = last.end - token.begin;
            word.lexicalClass = LexicalClass::noun;
            word.lemma.assign(text.substr(word.begin, word.length));
            word.nameType = nameType(tokens, i, i + run - 1, text);
            previous = Role::content;
            i += run;
        } else {
            word = model ? modelWord(token, static_cast<WordTag>(modelTags[i])) : ordinaryWord(token, previous);
            ++i;
        }
        if (!handler(word)) return;
    }
}

WordTagger::DataFolders WordTagger::DataFolders::system() {
    return {WordNetLexicon::defaultFolder(), HunspellLexicon::defaultFolder()};
}

WordTagger::WordTagger() : WordTagger(DataFolders::system()) {}

WordTagger::WordTagger(DataFolders folders) : WordTagger(std::move(folders), nullptr) {}

WordTagger::WordTagger(DataFolders folders, std::shared_ptr<SharedAnalyses> shared) : impl_(std::make_unique<Impl>()) {
    impl_->folders = std::move(folders);
    impl_->shared = std::move(shared);
}

std::shared_ptr<SharedAnalyses> WordTagger::makeSharedAnalyses() { return std::make_shared<SharedAnalyses>(); }

WordTagger::~WordTagger() = default;

void WordTagger::setLanguage(std::string_view languageCode) { impl_->language = languageOf(languageCode); }

void WordTagger::enumerateWords(std::string_view text, const WordHandler& handler) { impl_->tag(text, handler); }

std::vector<TaggedWord> WordTagger::words(std::string_view text) {
    std::vector<TaggedWord> result;
    impl_->tag(text, [&result](const TaggedWord& w) {
        result.push_back(w);
        return true;
    });
    return result;
}

TaggerCoverage WordTagger::coverage() const {
    return impl_->hasDictionary() ? TaggerCoverage::dictionary : TaggerCoverage::segmentationOnly;
}

}  // namespace saylark
