// The topic engine's stop words: function words, chat filler and words too
// common in conversation to say what it is about, for English (always) and
// for Spanish, Portuguese and French (added for conversations in them).

#include "SaylarkCore/extract/TopicStopWords.hpp"

#include "SaylarkCore/extract/TopicText.hpp"

namespace saylark::TopicEngine {
namespace {

// Turns space-separated word lists into hash sets, one for each supported language, and hands out
// references to them. The first request builds every set: the English list goes in first, then the
// extra list of the language, each cut at spaces and folded one word at a time. Later requests
// only compare the language code and return a set that is already there. Entries are stored as
// normalizedLowercase leaves them, so a word is found only if the caller has folded it in the same
// way before the lookup.
constexpr std::string_view kEnglish =
    "a about above after again against all am an and any are as at be because been before being below "
    "between both but by can could did do does doing done down during each few for from further had "
    "has have having he her here hers herself him himself his how i if in into is it its itself just "
    "me more most my myself no nor not now of off on once only or other our ours ourselves out over "
    "own same she should so some such than that the their theirs them themselves then there these "
    "they this those through to too under until up very was we were what when where which while who "
    "whom why will with would you your yours yourself yourselves im ive id ill youre youve youll youd "
    "hes shes thats theres whats dont doesnt didnt cant couldnt wont wouldnt shouldnt isnt arent "
    "wasnt werent havent hasnt hadnt lol lmao lmfao rofl haha hahaha hehe omg omfg wtf idk idc tbh "
    "btw fyi brb ttyl imo smh ikr nvm ty np yw jk ok okay okk okie kk yeah yea yes yep yup nope nah "
    "hey hi hello hiya yo sup thanks thank thx pls plz please sorry sure cool nice good great awesome "
    "fine bad really actually literally totally basically seriously definitely gonna wanna gotta "
    "kinda sorta lemme gimme dunno like get got getting go going gone went come coming came know knew "
    "think thought thing things stuff want wanted need needed make made see saw seen say said tell "
    "told let lets take took look looking feel felt try tried call called text texted message send "
    "sent keep kept give gave put use used find found work mean meant guess hope wish time times "
    "today tomorrow tonight yesterday day days morning night week weeks month months year years "
    "minute minutes hour hours second seconds later soon still already maybe probably also always "
    "never ever sometimes people person guy guys man dude bro girl lady way lot lots bit kind sort "
    "part place one two three four five six seven eight nine ten first last next new old big little "
    "long right left much many well even back around away something anything nothing everything "
    "someone anyone everyone oh ah uh um hmm wow aw aww yay ugh oops ha love loved miss missed babe "
    "baby honey dear couple course min mins sec sounds sound running run late early end ends name "
    "change changes offer offers safe true exactly deal idea point question answer reason problem "
    "issue chance start started stop stopped finish finished wait waiting ready happen happened "
    "happens leave check checked show showed bring brought pick picked help helped hear heard talk "
    "talked wonder pretty super real able free busy crazy weird funny glad happy sad excited tired "
    "hard easy ";

// Adjacent literals join with nothing between them, so each piece that has another after it must
// end in a space. Without the one after "ya o", the set would get "oeste" and hold neither "o" nor
// "este".
constexpr std::string_view kSpanish =
    "que de la el en y a los las se no por con para una un es lo como mas más pero sus su le ya o "
    "este esta esto eso ese esa si sí porque entre cuando muy sin sobre tambien también me mi mis "
    "hasta hay donde quien desde todo toda todos todas nos durante uno les ni contra otros otra otro "
    "ante ellos ellas yo tu tú te ti él ella algo nada mucho muchos poco bien bueno buena jaja jajaja "
    "jeje ok vale pues gracias hola oye mira vamos ahora hoy mañana ayer dia día noche semana tiempo "
    "cosa estar estoy estas está estamos están ser soy eres somos son fue era tener tengo tienes "
    "tiene hacer hago hace ir voy vas va ";

// Words the English list has too, such as "a", "do", "no" and "me", do no harm here, because the
// set keeps one copy of each.
constexpr std::string_view kPortuguese =
    "que de a o e do da em um para com não uma os no se na por mais as dos como mas ao ele das à seu "
    "sua ou quando muito nos já eu também só pelo pela até isso ela entre depois sem mesmo aos seus "
    "quem nas me esse eles você essa num nem suas meu às minha kkk kkkk rs haha obrigado obrigada oi "
    "olá tudo bem hoje amanhã ontem dia noite semana tempo coisa ";

// Only spaces separate entries, so "aujourd hui" becomes two stop words, "aujourd" and "hui", and
// the pair as a whole is not in the set.
constexpr std::string_view kFrench =
    "le la les de des du un une et à a en dans que qui pour pas par sur ne se ce il elle on nous vous "
    "ils elles je tu me te mon ma mes ton ta tes son sa ses est sont été être avoir ai as avons ont "
    "fait faire plus moins très bien oui non merci salut bonjour mdr ok aujourd hui demain hier jour "
    "nuit semaine temps chose ";

// Each pass takes the piece from start up to the next space and resumes one past it. An empty list
// never enters the loop.
void addWords(StopWords& set, std::string_view words) {
    std::size_t start = 0;
    while (start < words.size()) {
        std::size_t end = words.find(' ', start);
        // The last word may have no space after it. If npos stayed in place, end + 1 would wrap to
        // 0 and the loop would start over forever.
        if (end == std::string_view::npos) end = words.size();
        // Two spaces in a row give end equal to start, and the test keeps that empty piece out of
        // the set. Folding here also means the lists may hold accents in composed or decomposed
        // form.
        if (end > start) set.insert(normalizedLowercase(words.substr(start, end - start)));
        start = end + 1;
    }
}

// The English-only set comes from the same path with an empty extra list, which adds nothing.
StopWords makeSet(std::string_view extra) {
    StopWords set;
    addWords(set, kEnglish);
    addWords(set, extra);
    return set;
}

}  // namespace

// The sets are local statics, so the language runs them through initialisation once even when
// threads arrive together, and the returned reference stays valid between calls.
const StopWords& stopWords(std::string_view languageCode) {
    static const StopWords english = makeSet({});
    static const StopWords spanish = makeSet(kSpanish);
    static const StopWords portuguese = makeSet(kPortuguese);
    static const StopWords french = makeSet(kFrench);
    // The code is compared as it stands, so "ES" or "pt-BR" gets the English set.
    if (languageCode == "es") return spanish;
    if (languageCode == "pt") return portuguese;
    if (languageCode == "fr") return french;
    return english;
}

}  // namespace saylark::TopicEngine
