// The word tagger over real sentences of the four dictionary languages, its
// name rules, its clitic splits, the all-capitals guard, other languages and
// missing dictionaries.

#include "SaylarkCore/platform/WordTagger.hpp"

#include "SaylarkCore/platform/SharedAnalyses.hpp"

#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <sstream>
#include <thread>

namespace saylark {
namespace {

// Used by describe to spell out classes in failure messages.
std::ostream& operator<<(std::ostream& os, LexicalClass c) {
    switch (c) {
    case LexicalClass::noun: return os << "noun";
    case LexicalClass::verb: return os << "verb";
    case LexicalClass::adjective: return os << "adjective";
    case LexicalClass::other: return os << "other";
    }
    // Reached only by a value outside the enumerators. With no default label, compilers can warn
    // when a new enumerator is not handled above.
    return os;
}

std::ostream& operator<<(std::ostream& os, NameType n) {
    // A word that is no name prints as a dash, so the field is never blank in a description.
    switch (n) {
    case NameType::none: return os << "-";
    case NameType::personalName: return os << "person";
    case NameType::placeName: return os << "place";
    case NameType::organizationName: return os << "organisation";
    }
    return os;
}

// Prints one bracket per word, such as [saw verb 'see' -]. The words hold byte positions, so the
// text passed here must be the very one they were tagged from.
std::string describe(std::string_view text, const std::vector<TaggedWord>& words) {
    std::ostringstream os;
    for (const TaggedWord& w : words)
        os << "[" << text.substr(w.begin, w.length) << " " << w.lexicalClass << " '" << w.lemma << "' " << w.nameType
           << "] ";
    return os.str();
}

// Looks for one file per language, in the folders the tagger itself uses by default. All four must
// be there, because most tables below mix languages.
bool systemDictionariesPresent() {
    const auto folders = WordTagger::DataFolders::system();
    return std::filesystem::exists(folders.wordNet / "index.noun") &&
           std::filesystem::exists(folders.hunspell / "es_ES.dic") &&
           std::filesystem::exists(folders.hunspell / "fr.dic") &&
           std::filesystem::exists(folders.hunspell / "pt_PT.dic");
}

// This has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper it
// would leave the helper and let the test run on.
#define REQUIRE_DICTIONARIES() \
    if (!systemDictionariesPresent()) GTEST_SKIP() << "the WordNet and Hunspell packages are not installed"

// One expected word: its text as it appears, class, lemma and name type.
struct Expected {
    // These are views, so the tables must be built from literals or from strings that outlive
    // them.
    std::string_view surface;
    LexicalClass lexicalClass;
    std::string_view lemma;
    // A row that leaves this out still checks something: that the word is not taken for a name.
    NameType nameType = NameType::none;
};

struct Sentence {
    std::string_view language;
    std::string_view text;
    std::vector<Expected> words;  // in text order; words not listed are not checked
};

// Short forms that keep a table row readable.
constexpr auto N = LexicalClass::noun;
constexpr auto V = LexicalClass::verb;
constexpr auto A = LexicalClass::adjective;
constexpr auto O = LexicalClass::other;
constexpr auto person = NameType::personalName;
constexpr auto place = NameType::placeName;
constexpr auto organisation = NameType::organizationName;

// Checks the expected words in order, each matched against the next word
// with its surface, so repeated forms ("été ... été") are told apart.
void expectWords(WordTagger& tagger, const Sentence& s) {
    // The language stays with the tagger until it is set again, so it is set before every
    // sentence, even when one tagger reads them all.
    tagger.setLanguage(s.language);
    const std::vector<TaggedWord> words = tagger.words(s.text);
    SCOPED_TRACE(std::string(s.language) + ": " + std::string(s.text) + "\n  got " + describe(s.text, words));
    // The position only moves forward. In "Il a été malade cet été" the first "été" matches word 2
    // and the search resumes at 3, so the second one can only match word 5. Expected words must
    // therefore be listed in text order.
    std::size_t next = 0;
    for (const Expected& e : s.words) {
        while (next < words.size() && s.text.substr(words[next].begin, words[next].length) != e.surface) ++next;
        // Keeps the next line from reading past the end. It leaves this function only, so the
        // caller goes on to its next sentence.
        ASSERT_LT(next, words.size()) << "no word \"" << e.surface << "\"";
        // Steps past the match, so that one word cannot satisfy two expectations.
        const TaggedWord& w = words[next++];
        // None of these three stops the function, so one run reports every field that differs.
        EXPECT_EQ(w.lexicalClass, e.lexicalClass) << e.surface;
        EXPECT_EQ(w.lemma, e.lemma) << e.surface;
        EXPECT_EQ(w.nameType, e.nameType) << e.surface;
    }
}

TEST(WordTagger, ClassesLemmasAndNamesPerLanguage) {
    REQUIRE_DICTIONARIES();
    // A name of several words is expected as one word with the blanks inside its surface, as in
    // "Buenos Aires". Names keep their spelling as lemma; "Monday" is a noun but no name, so its
    // lemma is lower-cased. "Fuimos" and "fui" are forms of both "to be" and "to go" and are
    // expected under "ser". The lemma of "hermana" is the masculine "hermano", and pt-BR is
    // expected to give lemmas just as pt does.
    const std::vector<Sentence> sentences = {
        {"en",
         "I saw the children running to the park",
         {{"I", O, "i"}, {"saw", V, "see"}, {"children", N, "child"}, {"running", V, "run"}, {"park", N, "park"}}},
        // The neighbour decides: after a pronoun or "to" a verb, after a determiner a noun.
        {"en", "I plan to cook dinner", {{"plan", V, "plan"}, {"cook", V, "cook"}, {"dinner", N, "dinner"}}},
        {"en", "The plan is good", {{"plan", N, "plan"}, {"is", V, "be"}, {"good", A, "good"}}},
        {"en", "a big plan", {{"big", A, "big"}, {"plan", N, "plan"}}},
        // A sentence's first word is a name only when a dictionary lists it so.
        {"en",
         "Paris was lovely. Dinner at Luigi's tomorrow?",
         {{"Paris", N, "Paris", place}, {"was", V, "be"}, {"Dinner", N, "dinner"}, {"Luigi", N, "Luigi", person}}},
        {"en", "Meeting with NASA on Monday", {{"NASA", N, "NASA", organisation}, {"Monday", N, "monday"}}},
        {"es",
         "Fuimos a Buenos Aires con María. Estoy cansado",
         {{"Fuimos", V, "ser"},
          {"Buenos Aires", N, "Buenos Aires", place},
          {"María", N, "María", person},
          {"Estoy", V, "estar"}}},
        {"es", "Las casas son bonitas", {{"casas", N, "casa"}, {"son", V, "ser"}, {"bonitas", A, "bonito"}}},
        {"es", "Comimos pizza en el restaurante", {{"Comimos", V, "comer"}, {"restaurante", N, "restaurante"}}},
        {"es",
         "Mi hermana vive en la Ciudad de México",
         {{"hermana", N, "hermano"}, {"vive", V, "vivir"}, {"Ciudad de México", N, "Ciudad de México", place}}},
        {"pt",
         "Eu fui ao Rio de Janeiro com o João",
         {{"fui", V, "ser"}, {"Rio de Janeiro", N, "Rio de Janeiro", place}, {"João", N, "João", person}}},
        {"pt", "As casas são bonitas", {{"casas", N, "casa"}, {"são", V, "ser"}, {"bonitas", A, "bonito"}}},
        {"pt",
         "Ele vai fazer uma festa em Lisboa",
         {{"vai", V, "ir"}, {"fazer", V, "fazer"}, {"festa", N, "festa"}, {"Lisboa", N, "Lisboa", place}}},
        {"pt-BR", "Eu tenho tempo", {{"tenho", V, "ter"}, {"tempo", N, "tempo"}}},
        {"fr",
         "Je suis allé à Paris avec l'ami de Jean-Pierre.",
         {{"suis", V, "être"},
          {"allé", V, "aller"},
          {"Paris", N, "Paris", place},
          {"ami", N, "ami"},
          {"Jean-Pierre", N, "Jean-Pierre", person}}},
        // The same form read by its neighbour: after an auxiliary a verb, after a determiner a noun.
        {"fr", "Il a été malade cet été", {{"a", V, "avoir"}, {"été", V, "être"}, {"été", N, "été"}}},
        {"fr", "Je la vois demain", {{"la", O, "la"}, {"vois", V, "voir"}}},
    };
    // One tagger goes through all the languages, so anything it carried over from one to the next
    // would show up here.
    WordTagger tagger;
    for (const Sentence& s : sentences) expectWords(tagger, s);
}

// The English classes the topic titles went wrong on with a dictionary and
// a rule about the previous word: each sentence as written and lower-cased.
TEST(WordTagger, EnglishClassesFollowTheSentenceWhateverTheCase) {
    REQUIRE_DICTIONARIES();
    // "two", "toward" and "round" are expected to be of class other with an empty lemma, unlike
    // the pronouns in the earlier table, which have one.
    const std::vector<Sentence> sentences = {
        {"en",
         "easy pace means I can talk the whole time",
         {{"pace", N, "pace"}, {"talk", V, "talk"}, {"whole", A, "whole"}, {"time", N, "time"}}},
        {"en", "the blue ones. breaking them in on sunday", {{"blue", A, "blue"}, {"breaking", V, "break"}}},
        {"en", "I booked a table for 8 tonight", {{"booked", V, "book"}, {"table", N, "table"}}},
        {"en", "Meet you outside", {{"Meet", V, "meet"}}},
        {"en", "what time works for you", {{"time", N, "time"}, {"works", V, "work"}}},
        {"en",
         "two little dogs ran toward the old white house",
         {{"two", O, ""},
          {"little", A, "little"},
          {"dogs", N, "dog"},
          {"toward", O, ""},
          {"old", A, "old"},
          {"white", A, "white"},
          {"house", N, "house"}}},
        {"en", "we went the other way round", {{"way", N, "way"}, {"round", O, ""}}},
    };
    // The lower-cased copies keep their strings in `kept`.
    std::vector<std::string> kept;
    // The views returned below point into these strings, and growing the vector would move them; a
    // short string keeps its characters inside the object, so its view would dangle. Seven texts
    // and twenty surfaces make 27 entries, well within 64. Raise the number if the table outgrows
    // it.
    kept.reserve(64);
    // The return type is spelled out because it would otherwise be deduced as std::string, and
    // callers would hold a view of a temporary copy.
    auto lowered = [&kept](std::string_view text) -> std::string_view {
        std::string& lower = kept.emplace_back(text);
        // Only ASCII capitals change, so the copy keeps its length and any multi-byte character
        // stays whole.
        for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        return lower;
    };
    WordTagger tagger;
    for (const Sentence& s : sentences) {
        expectWords(tagger, s);
        // Text and surfaces are lowered alike so that they still match each other. Lemmas, classes
        // and name types are carried over unchanged: the case of the text must not alter them.
        Sentence copy{s.language, lowered(s.text), {}};
        for (const Expected& e : s.words)
            copy.words.push_back({lowered(e.surface), e.lexicalClass, e.lemma, e.nameType});
        expectWords(tagger, copy);
    }
}

// A capitalised word inside a sentence that English also writes with a
// capital as an adjective is an adjective where the sentence reads it so,
// and a name where it does not; names that are no such adjective ("Frank",
// though "frank" is one) stay names.
TEST(WordTagger, ProperAdjectivesAreAdjectivesAndNamesStayNames) {
    REQUIRE_DICTIONARIES();
    // The same word is expected both ways: "Christian" is an adjective before "school" but a
    // person after "meeting". As an adjective it has a lower-cased lemma, as a name it keeps its
    // capital. "British" is also an adjective, yet inside "British Museum" it belongs to the name.
    const std::vector<Sentence> sentences = {
        {"en",
         "we had American food with Frank",
         {{"American", A, "american"}, {"food", N, "food"}, {"Frank", N, "Frank", person}}},
        {"en",
         "the French team lost in Lisbon",
         {{"French", A, "french"}, {"team", N, "team"}, {"Lisbon", N, "Lisbon", place}}},
        {"en", "a Christian school near New York", {{"Christian", A, "christian"}, {"New York", N, "New York", place}}},
        {"en",
         "Inês said the Italian place was closed",
         {{"Inês", N, "Inês", person}, {"Italian", A, "italian"}, {"place", N, "place"}}},
        {"en", "her mother is Portuguese", {{"Portuguese", A, "portuguese"}}},
        {"en", "I'm meeting Christian tomorrow", {{"Christian", N, "Christian", person}}},
        {"en", "ask Roman about it", {{"Roman", N, "Roman", person}}},
        {"en",
         "lunch with Frank Sinclair at the British Museum",
         {{"Frank Sinclair", N, "Frank Sinclair", person}, {"British Museum", N, "British Museum", organisation}}},
    };
    WordTagger tagger;
    for (const Sentence& s : sentences) expectWords(tagger, s);
}

// A text's words come out the same whatever the tagger read before: the
// tags it remembers are only ever what it would work out again.
TEST(WordTagger, TextsAreTaggedTheSameWhateverCameBefore) {
    REQUIRE_DICTIONARIES();
    // The texts come in pairs that share a word in different surroundings, such as "book" after
    // "I" and after "the". A tag remembered for the word alone would carry the first reading into
    // the second text.
    const std::vector<std::string_view> texts = {"the whole studio will be there",
                                                 "we walked the whole way",
                                                 "the blue ones?",
                                                 "blue is my colour",
                                                 "I book the table",
                                                 "the book was good",
                                                 "what time works for you",
                                                 "the works were loud",
                                                 "watch this",
                                                 "watch is broken",
                                                 "call me later",
                                                 "call was long"};
    std::vector<std::vector<TaggedWord>> fresh;
    // A new tagger for each text has nothing to remember, so these are the reference answers. No
    // language is set here or on the reused tagger, so both work with the same default.
    for (std::string_view text : texts) fresh.push_back(WordTagger().words(text));
    WordTagger reused;
    for (int round = 0; round < 3; ++round)
        for (std::size_t i = 0; i < texts.size(); ++i) {
            // The middle round runs backwards, from text 11 down to 0, so the texts meet different
            // predecessors. The last round runs forwards again with everything already seen.
            const std::size_t at = round == 1 ? texts.size() - 1 - i : i;
            EXPECT_EQ(reused.words(texts[at]), fresh[at]) << texts[at] << " in round " << round;
        }
}

TEST(WordTagger, SplitsElisionsAndClitics) {
    REQUIRE_DICTIONARIES();
    // The parts are slices of the original text: "can't" gives "ca" and "n't", and the lemma "can"
    // restores what the slice lacks. A curly apostrophe stays in the surface as typed. "'s" is the
    // verb "be" after "It" but of class other after "John". "aujourd'hui" stays whole despite its
    // apostrophe, and the hyphen of "fazê-lo" belongs to neither part.
    const std::vector<Sentence> sentences = {
        {"en",
         "We're going to John's",
         {{"We", O, "we"}, {"'re", V, "be"}, {"going", V, "go"}, {"John", N, "John", person}, {"'s", O, "'s"}}},
        {"en",
         "It\u2019s late and we don't care",
         {{"It", O, "it"}, {"\u2019s", V, "be"}, {"late", A, "late"}, {"do", V, "do"}, {"n't", O, "n't"}}},
        {"en", "I can't, she won't", {{"ca", V, "can"}, {"n't", O, "n't"}, {"wo", V, "will"}}},
        {"fr",
         "J'ai vu l'hôtel",
         {{"J'", O, "j'"}, {"ai", V, "avoir"}, {"vu", V, "voir"}, {"l'", O, "l'"}, {"hôtel", N, "hôtel"}}},
        {"fr", "C'est aujourd'hui", {{"C'", O, "c'"}, {"est", V, "être"}, {"aujourd'hui", O, "aujourd'hui"}}},
        {"pt", "Vou fazê-lo amanhã", {{"Vou", V, "ir"}, {"fazê", V, "fazer"}, {"lo", O, "lo"}}},
    };
    WordTagger tagger;
    for (const Sentence& s : sentences) expectWords(tagger, s);
}

TEST(WordTagger, JoinsNamesOnlyAcrossBlanksWithinASentence) {
    REQUIRE_DICTIONARIES();
    WordTagger tagger;
    tagger.setLanguage("en");
    struct Case {
        std::string_view text;
        std::vector<std::string_view> names;
    };
    // A small word may sit inside a name, as in "Bank of America", but an article before it stays
    // outside: "the Ritz" gives "Ritz".
    const std::vector<Case> cases = {
        {"dinner with Sarah Connor at the Ritz", {"Sarah Connor", "Ritz"}},
        {"a trip to New York and Los Angeles", {"New York", "Los Angeles"}},
        {"she works at the Bank of America now", {"Bank of America"}},
        // A full stop or a comma breaks a name; so does a line break.
        {"I met Anna. Berlin was cold", {"Anna", "Berlin"}},
        {"call Anna, Maria and Tom", {"Anna", "Maria", "Tom"}},
        {"thanks Anna\nMaria says hi", {"Anna", "Maria"}},
        // A capitalised function word is no name, not even inside a run.
        {"tell Maria I said hi", {"Maria"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string_view> names;
        // The collected views point into the case's text, not into the tagged words, so they stay
        // valid when the loop's temporary vector is gone.
        for (const TaggedWord& w : tagger.words(c.text))
            if (w.nameType != NameType::none) names.push_back(c.text.substr(w.begin, w.length));
        // Compares the whole list, so an extra name, or one split in two, fails as surely as a
        // missing one.
        EXPECT_EQ(names, c.names) << c.text;
    }
}

TEST(WordTagger, TextInCapitalsNamesNothingByItsCapitals) {
    REQUIRE_DICTIONARIES();
    WordTagger tagger;
    struct Case {
        std::string_view language;
        std::string_view text;
        std::size_t names;  // how many names the tagger should find
    };
    // With everything in capitals, a capital says nothing about names, so even "JOHN" and "PARIS"
    // are expected to give none.
    const std::vector<Case> cases = {
        {"en", "WE MET JOHN AT THE CAFE IN PARIS", 0},
        {"es", "HOLA MARÍA QUÉ TAL", 0},
        // One acronym in ordinary text is still a name; an emphasised word is not.
        {"en", "we met the NASA people", 1},
        {"en", "I LOVE it", 0},
    };
    for (const Case& c : cases) {
        // The rows switch between English and Spanish, so the language is set for each.
        tagger.setLanguage(c.language);
        const auto words = tagger.words(c.text);
        std::size_t names = 0;
        // The comparison counts as 1 or 0, so this adds up the names.
        for (const TaggedWord& w : words) names += w.nameType != NameType::none;
        EXPECT_EQ(names, c.names) << c.text << "\n  got " << describe(c.text, words);
    }
    tagger.setLanguage("en");
    // Capitals hold back the names only: the words are still looked up, so "SAW" must give "see"
    // and "CHILDREN" must give "child".
    const auto shouted = tagger.words("I SAW THE CHILDREN");
    // The checks below index words 1 and 3, so a different count has to end the test first.
    ASSERT_EQ(shouted.size(), 4u);
    EXPECT_EQ(shouted[1].lexicalClass, LexicalClass::verb);
    EXPECT_EQ(shouted[1].lemma, "see");
    EXPECT_EQ(shouted[3].lemma, "child");
}

TEST(WordTagger, OtherLanguagesGetWordsCapitalisedNamesAndNouns) {
    WordTagger tagger;
    // German is not among the four dictionary languages, so this test needs no installed packages
    // and does not skip.
    tagger.setLanguage("de");
    EXPECT_EQ(tagger.coverage(), TaggerCoverage::segmentationOnly);
    const std::string_view text = "Heute gehen wir mit Anna nach Berlin, um 12 Uhr!";
    const auto words = tagger.words(text);
    std::vector<std::string_view> surfaces, names;
    for (const TaggedWord& w : words) {
        surfaces.push_back(text.substr(w.begin, w.length));
        if (w.nameType != NameType::none) names.push_back(text.substr(w.begin, w.length));
        // Without a dictionary there is nothing to derive a lemma from, so only a name may carry
        // one.
        EXPECT_TRUE(w.lemma.empty() || w.nameType != NameType::none) << describe(text, words);
    }
    // The comma and the exclamation mark are not words, but the number is. Among the names checked
    // next, "Uhr" counts as one merely because it has a capital inside the sentence.
    EXPECT_EQ(surfaces, (std::vector<std::string_view>{"Heute", "gehen", "wir", "mit", "Anna", "nach", "Berlin", "um",
                                                       "12", "Uhr"}));
    // The first word of a sentence cannot be told from a name without a dictionary.
    EXPECT_EQ(names, (std::vector<std::string_view>{"Anna", "Berlin", "Uhr"}));
    // "gehen" is a verb, but noun is the class given to an ordinary word when no dictionary can
    // say otherwise.
    EXPECT_EQ(words[1].lexicalClass, LexicalClass::noun);
    EXPECT_EQ(words[8].lexicalClass, LexicalClass::other);  // a number
}

TEST(WordTagger, LeavesOutPunctuationSymbolsAndEmojiAndKeepsByteRanges) {
    WordTagger tagger;
    tagger.setLanguage("en");
    // The positions are bytes, not characters. "Hi!! " takes 5, the emoji 4 and a blank 1, so "so"
    // begins at 10. The ellipsis takes 3 more bytes, which puts the name at 16. "São Paulo" is
    // nine characters but ten bytes, since ã takes two, and after the comma and a blank "42"
    // begins at 28. The euro sign gives no word.
    const std::string_view text = "Hi!! \xF0\x9F\x8E\x89 so\xE2\x80\xA6 S\xC3\xA3o Paulo, 42 \xE2\x82\xAC";
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    for (const TaggedWord& w : tagger.words(text)) ranges.emplace_back(w.begin, w.length);
    const std::vector<std::pair<std::size_t, std::size_t>> expected = {{0, 2}, {10, 2}, {16, 10}, {28, 2}};
    EXPECT_EQ(ranges, expected);
    // Text that is not valid UTF-8 is read without a crash.
    EXPECT_NO_FATAL_FAILURE(tagger.words("ok \xFF\xFE caf\xC3 done"));
    // Empty text is valid input and simply has no words.
    EXPECT_TRUE(tagger.words("").empty());
}

TEST(WordTagger, StopsWhenTheHandlerSaysSo) {
    WordTagger tagger;
    tagger.setLanguage("en");
    int seen = 0;
    // The handler returns true to go on. It does so after the first word and returns false on the
    // second, so "three" and "four" must never reach it.
    tagger.enumerateWords("one two three four", [&seen](const TaggedWord&) { return ++seen < 2; });
    EXPECT_EQ(seen, 2);
}

TEST(WordTagger, MissingDictionariesDegradeToSegmentation) {
    test::TempDir empty;
    // Both data folders exist but hold nothing, so every lookup of a dictionary file fails
    // whatever is installed on the machine.
    WordTagger tagger({empty.path(), empty.path()});
    for (std::string_view language : {"en", "es", "pt", "fr"}) {
        tagger.setLanguage(language);
        // Choosing a language whose dictionary is missing is no error; the tagger reports the
        // lower coverage and stays usable.
        EXPECT_EQ(tagger.coverage(), TaggerCoverage::segmentationOnly) << language;
    }
    tagger.setLanguage("en");
    const std::string_view text = "the plans of Maria";
    const auto words = tagger.words(text);
    ASSERT_EQ(words.size(), 4u) << describe(text, words);
    // "plans" gets the fallback class and no lemma, as in a language without a dictionary.
    EXPECT_EQ(words[1].lexicalClass, LexicalClass::noun);
    EXPECT_EQ(words[1].lemma, "");
    // A capital inside the sentence is enough to make a name, and with no dictionary to tell its
    // kind it is expected to be a person.
    EXPECT_EQ(words[3].nameType, NameType::personalName);

    // A plain condition instead of the skipping macro: the checks above need no packages, and a
    // skip would mark the whole test as skipped.
    if (systemDictionariesPresent()) {
        WordTagger full;
        for (std::string_view language : {"en", "es", "pt", "fr"}) {
            full.setLanguage(language);
            EXPECT_EQ(full.coverage(), TaggerCoverage::dictionary) << language;
        }
    }
}

TEST(WordTagger, TaggersOnSeveralThreadsAgree) {
    REQUIRE_DICTIONARIES();
    const std::vector<std::pair<std::string_view, std::string_view>> texts = {{"en", "We're meeting John in New York"},
                                                                              {"es", "Fuimos a Buenos Aires"},
                                                                              {"pt", "Vamos ao Rio de Janeiro"},
                                                                              {"fr", "J'ai vu Marie à Paris"}};
    // Each call builds its own tagger, so the threads have no tagger in common, only the shared
    // analyses when they are given some. The pointer is taken by value, so each tagger can keep
    // its own reference to them.
    auto tagAll = [&texts](std::shared_ptr<Lexicon::SharedAnalyses> shared) {
        WordTagger tagger(WordTagger::DataFolders::system(), std::move(shared));
        std::vector<std::vector<TaggedWord>> out;
        for (const auto& [language, text] : texts) {
            tagger.setLanguage(language);
            out.push_back(tagger.words(text));
        }
        return out;
    };
    // Half the threads share their dictionary answers, half do not.
    const auto alone = tagAll(nullptr);
    // Still empty at this point: the reference run was given no shared analyses, so the threads
    // are the first to fill them, at the same time.
    const auto shared = WordTagger::makeSharedAnalyses();
    // Sized before any thread starts, so each thread writes to a slot of its own and the vector
    // never moves; no lock is needed.
    std::vector<std::vector<std::vector<TaggedWord>>> results(6);
    std::vector<std::thread> threads;
    // The index is captured by value because the loop goes on changing it while the threads run.
    // Threads 1, 3 and 5 share their answers; 0, 2 and 4 work alone.
    for (std::size_t i = 0; i < results.size(); ++i)
        threads.emplace_back([&, i] { results[i] = tagAll(i % 2 ? shared : nullptr); });
    // All threads must have finished before their results are read.
    for (auto& t : threads) t.join();
    for (const auto& r : results) EXPECT_EQ(r, alone);
}

// Loaded dictionaries pass from taggers that are gone to new ones; a
// dictionary that has analysed other words must answer as a fresh one.
TEST(WordTagger, DictionariesAnswerAlikeAfterChangingHands) {
    REQUIRE_DICTIONARIES();
    // There are two texts for each language, so a dictionary can be asked about one after it has
    // analysed the other.
    const std::vector<std::pair<std::string_view, std::string_view>> texts = {
        {"es", "Mañana cenamos con Lucía en el restaurante nuevo"},
        {"es", "Los niños corrían hacia el parque"},
        {"pt", "Eu comprei pão e leite para o João"},
        {"pt", "Estávamos cansados depois do trabalho"},
        {"fr", "Nous avons mangé chez Jean-Pierre à Lyon"},
        {"fr", "Les enfants jouaient dans le jardin"}};
    // The reference answers come from one tagger per text, which is gone before the next is made.
    std::vector<std::vector<TaggedWord>> expected;
    for (const auto& [language, text] : texts) {
        WordTagger tagger;
        tagger.setLanguage(language);
        expected.push_back(tagger.words(text));
    }
    // Each round's taggers take the dictionaries the last round gave back,
    // and each thread tags the texts in its own order.
    for (int round = 0; round < 3; ++round) {
        // One row per thread with a slot for each text, all made beforehand, so the threads write
        // side by side without touching the same element.
        std::vector<std::vector<std::vector<TaggedWord>>> results(4, std::vector<std::vector<TaggedWord>>(texts.size()));
        std::vector<std::thread> threads;
        for (std::size_t t = 0; t < results.size(); ++t)
            threads.emplace_back([&, t] {
                // Lives as long as its thread's work, so it is gone by the time the join returns
                // and the next round starts.
                WordTagger tagger;
                for (std::size_t k = 0; k < texts.size(); ++k) {
                    // Shifts the starting point by thread and round: with six texts, thread 2 in
                    // round 1 reads 3, 4, 5, 0, 1, 2. Threads in the same round therefore begin
                    // with different texts.
                    const std::size_t i = (k + t + static_cast<std::size_t>(round)) % texts.size();
                    tagger.setLanguage(texts[i].first);
                    // Stored by the text's own index, not by the order of reading, so each row
                    // lines up with the reference whatever the order was.
                    results[t][i] = tagger.words(texts[i].second);
                }
            });
        for (auto& t : threads) t.join();
        // Each thread's row must equal the reference in full; the round number tells a failure on
        // first use from one after the dictionaries have changed hands.
        for (const auto& r : results) EXPECT_EQ(r, expected) << "round " << round;
    }
}

}  // namespace
}  // namespace saylark
