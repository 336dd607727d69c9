#include "SaylarkCore/platform/DataDetectorPatterns.hpp"

#include <array>
#include <initializer_list>
#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include <unicode/unistr.h>

namespace saylark::DataDetectorPatterns {

namespace {

// ---------------------------------------------------------------------------
// Word lists shared by several patterns, in lower case: the date pattern is
// matched against the lower-cased text (much faster than matching without
// regard to case), the others use them inside (?i:...).

const std::string kEnglishDays = "monday|tuesday|wednesday|thursday|friday|saturday|sunday";
const std::string kSpanishDays = "lunes|martes|mi[ée]rcoles|jueves|viernes|s[áa]bado|domingo";
const std::string kPortugueseDays = "(?:segunda|ter[çc]a|quarta|quinta|sexta)-feira|s[áa]bado|domingo";
const std::string kPortugueseShortDays = "segunda|ter[çc]a|quarta|quinta|sexta";
const std::string kFrenchDays = "lundi|mardi|mercredi|jeudi|vendredi|samedi|dimanche";

const std::string kEnglishMonths =
    "january|february|march|april|june|july|august|september|october|november|december|"
    "jan|feb|apr|jun|jul|aug|sept|sep|oct|nov|dec|may|mar";
const std::string kIberianMonths =
    "enero|febrero|marzo|abril|mayo|junio|julio|agosto|septiembre|setiembre|octubre|noviembre|diciembre|"
    "janeiro|fevereiro|mar[çc]o|maio|junho|julho|setembro|outubro|novembro|dezembro";
const std::string kFrenchMonths =
    "janvier|f[ée]vrier|mars|avril|mai|juin|juillet|ao[ûu]t|septembre|octobre|novembre|d[ée]cembre";

const std::string kDay = "(?:0?[1-9]|[12]\\d|3[01])";
const std::string kMonth = "(?:0?[1-9]|1[0-2])";
const std::string kHour24 = "(?:[01]?\\d|2[0-3])";
const std::string kHour12 = "(?:1[0-2]|0?[1-9])";
const std::string kMinutes = "[0-5]\\d";
const std::string kMeridiem = "[ap]\\.?m\\.?(?!\\p{L})";
// A number that is part of a larger number, a price or a measure is no date.
const std::string kNoNumberBefore = "(?<![\\d$€£¥.,:/])";
const std::string kNoNumberAfter = "(?![\\d%$€£¥]|[.,:/]\\d)";
// "at 7" is no time when a unit or amount follows: "at 7 km", "at 7 percent".
const std::string kNoUnitAfter =
    "(?!\\s*%|\\s*(?:percent|dollars?|bucks|euros?|usd|eur|pesos|km|kms|miles?|mph|kg|lbs?|degrees?|"
    "people|times|years?|months?|weeks?|days?|hours?|minutes?|mins?)\\b)";

std::string join(std::initializer_list<std::string> pieces) {
    std::string out;
    for (const auto& p : pieces) {
        if (!out.empty()) out += '|';
        out += "(?:" + p + ")";
    }
    return out;
}

// ---------------------------------------------------------------------------
// Links.

const std::string kLabel = "[\\p{L}\\p{N}](?:[\\p{L}\\p{N}\\-]*[\\p{L}\\p{N}])?";
const std::string kUrlChars = "[^\\s<>\"“”‘’]";

std::string schemeLinkPattern() {
    return "(?<![\\p{L}\\p{N}+.\\-])(?:"
           "[a-z][a-z0-9+.\\-]*://" +
           kUrlChars +
           "+"
           "|mailto:[^\\s<>\"@]+@" +
           kUrlChars +
           "+"
           "|tel:\\+?[\\d(][\\d\\-.()]*\\d)";
}

std::string emailPattern() {
    return "(?<![\\p{L}\\p{N}._%+\\-])[\\p{L}\\p{N}._%+\\-]+@(?:" + kLabel +
           "\\.)+(\\p{L}{2,63})"
           "(?![\\p{L}\\p{N}\\-@]|\\.[\\p{L}\\p{N}])";
}

std::string hostLinkPattern() {
    return "(?<![\\p{L}\\p{N}@.\\-/:_])((?:" + kLabel +
           "\\.)+(\\p{L}{2,63}))"
           "(?![\\p{L}\\p{N}\\-@_]|\\.[\\p{L}\\p{N}])"
           "((?::\\d{1,5})?(?:[/?#]" +
           kUrlChars + "*)?)";
}

}  // namespace

// ---------------------------------------------------------------------------
// Dates and times: one alternative per form, all in lower case, for text
// that has been lower-cased, in two patterns by how a piece begins.

// The pieces that begin with a number ("19:30", "3/4", "7pm", "3 mars").
std::string dateFromNumberPattern() {
    const std::string ordinal = "(?:st|nd|rd|th)?";
    const std::string year = "(?:,?\\s+\\d{4}\\b)?";
    return join({
        // 2025-03-04, 3/4, 3/4/2025, 03-04-2025
        kNoNumberBefore + "\\d{4}-" + kMonth + "-" + kDay + kNoNumberAfter,
        kNoNumberBefore + "(?:" + kMonth + "/" + kDay + "|" + kDay + "/" + kMonth + ")(?:/(?:\\d{4}|\\d{2}))?" +
            "(?![\\d/%]|[.,]\\d)",
        kNoNumberBefore + "(?:" + kMonth + "-" + kDay + "|" + kDay + "-" + kMonth + ")-\\d{4}" + kNoNumberAfter,
        // 19:30, 7:30 pm
        "(?<![\\d:.,$€£¥])" + kHour24 + ":" + kMinutes + "(?::" + kMinutes + ")?(?:\\s?" + kMeridiem + ")?" +
            "(?![\\d:]|[.,]\\d)",
        // 7pm, 7 p.m., 7.30pm
        "(?<![\\d:.,$€£¥])" + kHour12 + "(?:[.:]" + kMinutes + ")?\\s?" + kMeridiem,
        // 7h, 19h30, 19 h 30
        "(?<![\\d:.,$€£¥])" + kHour24 + "\\s?h(?:\\s?" + kMinutes + ")?\\b",
        // 3rd of march, 3 de marzo, 1er mars
        "\\b" + kDay + ordinal + "\\s+(?:of\\s+)?(?:" + kEnglishMonths + ")\\b" + year,
        "\\b" + kDay + "[º°o]?\\s+de\\s+(?:" + kIberianMonths + ")\\b(?:\\s+(?:de\\s+)?\\d{4}\\b)?",
        "\\b(?:1er|" + kDay + ")\\s+(?:" + kFrenchMonths + ")\\b(?:\\s+\\d{4}\\b)?",
    });
}

// The pieces that begin with a word ("at 7", "tomorrow", "next Friday").
std::string dateFromWordPattern() {
    const std::string clock = join({
        // at 7, around 7 o'clock
        "\\b(?:at|around)\\s+" + kHour24 + "(?::" + kMinutes + ")?(?:\\s?" + kMeridiem + "|\\s*o[’']clock)?" +
            kNoNumberAfter + kNoUnitAfter,
        // a las 7, a la 1, sobre las 19:30 de la tarde
        "\\b(?:a|sobre|hasta|desde|antes\\s+de|despu[ée]s\\s+de)\\s+las?\\s+" + kHour24 + "(?:[:.]" + kMinutes +
            ")?(?:\\s*(?:h|hs|hrs|horas)\\b)?(?:\\s+de\\s+la\\s+(?:mañana|tarde|noche)|\\s+en\\s+punto)?" +
            kNoNumberAfter,
        // às 7, às 19h30; "as" alone is also an article, so it needs an hour mark
        "\\b(?:às|ás)\\s+" + kHour24 + "(?:h(?:" + kMinutes + ")?\\b|:" + kMinutes + ")?(?:\\s*horas\\b)?" +
            kNoNumberAfter,
        "\\bas\\s+" + kHour24 + "(?:h(?:" + kMinutes + ")?\\b|:" + kMinutes + "|\\s*horas\\b)",
        // à 7 heures
        "\\bà\\s+" + kHour24 + "\\s+heures?\\b(?:\\s+" + kMinutes + ")?",
        // noon and midnight
        "\\b(?:(?:at|around)\\s+)?(?:noon|midnight|midday)\\b",
        "\\b(?:a\\s+)?(?:mediod[íi]a|medianoche)\\b",
        "\\b(?:ao\\s+)?(?:meio-dia|meia-noite)\\b",
        "\\b(?:à\\s+)?(?:midi|minuit)\\b",
    });
    const std::string relative = join({
        "\\b(?:today|tonight|tomorrow|yesterday)\\b(?:\\s+(?:morning|afternoon|evening|night))?",
        "\\b(?:next|this)\\s+(?:week(?:end)?|month)\\b",
        "\\b(?:pasado\\s+)?mañana\\b|\\bmanana\\b|\\bhoy\\b|\\bayer\\b|\\besta\\s+(?:noche|tarde)\\b",
        "\\b(?:la\\s+)?pr[óo]xima\\s+semana\\b|\\bla\\s+semana\\s+que\\s+viene\\b|\\beste\\s+fin\\s+de\\s+semana\\b",
        "\\bhoje(?:\\s+à\\s+noite)?\\b|\\bamanh[ãa]\\b|\\bontem\\b",
        "\\b(?:a\\s+)?semana\\s+que\\s+vem\\b|\\b(?:na\\s+)?pr[óo]xima\\s+semana\\b",
        "\\baujourd['’]hui\\b|\\b(?:après-)?demain\\b|\\bhier\\b|\\bce\\s+soir\\b",
        "\\b(?:la\\s+)?semaine\\s+prochaine\\b|\\bce\\s+week-end\\b",
    });
    const std::string weekdays = join({
        "\\b(?:(?:next|this|last|on)\\s+)?(?:" + kEnglishDays + ")\\b(?:\\s+(?:morning|afternoon|evening|night))?",
        "\\b(?:el\\s+)?(?:pr[óo]ximo\\s+)?(?:" + kSpanishDays + ")\\b(?:\\s+(?:que\\s+viene|pr[óo]ximo))?",
        "\\b(?:(?:na|no|nesta|neste|pr[óo]xima|pr[óo]ximo)\\s+)?(?:" + kPortugueseDays + ")\\b(?:\\s+que\\s+vem)?",
        "\\b(?:na|nesta|essa|pr[óo]xima)\\s+(?:" + kPortugueseShortDays + ")\\b(?:\\s+que\\s+vem)?",
        "\\b(?:" + kPortugueseShortDays + ")\\s+que\\s+vem\\b",
        "\\b(?:" + kFrenchDays + ")\\b(?:\\s+(?:prochain|dernier|soir|matin|après-midi))?",
    });
    const std::string ordinal = "(?:st|nd|rd|th)?";
    const std::string year = "(?:,?\\s+\\d{4}\\b)?";
    const std::string monthDay = join({
        "\\b(?:" + kEnglishMonths + ")\\.?\\s+" + kDay + ordinal + "\\b" + year + "(?![%:]|[.,]\\d)",
        "\\bthe\\s+" + kDay + ordinal + "\\s+(?:of\\s+)?(?:" + kEnglishMonths + ")\\b" + year,
        "\\bel\\s+" + kDay + "[º°o]?\\s+de\\s+(?:" + kIberianMonths + ")\\b(?:\\s+(?:de\\s+)?\\d{4}\\b)?",
        "\\ble\\s+(?:1er|" + kDay + ")\\s+(?:" + kFrenchMonths + ")\\b(?:\\s+\\d{4}\\b)?",
    });
    return join({clock, relative, weekdays, monthDay});
}

namespace {

// ---------------------------------------------------------------------------
// Postal addresses. Compiled case-sensitively: street and city names must
// start with a capital letter, which keeps "3 dogs way too many" out; street
// types and connecting words are matched in any case through (?i:...).

const std::string kName = "\\p{Lu}[\\p{L}'’\\-]*";
const std::string kZipUS = "\\d{5}(?:-\\d{4})?";

std::string numberFirstStreetPattern() {
    return "\\b\\d{1,6}[A-Za-z]?(?:-\\d{1,4})?\\s+"
           "(?:(?i:north|south|east|west|[nsew])\\.?\\s+)?"
           "(?:(?:\\d{1,3}(?i:st|nd|rd|th)|" +
           kName +
           "\\.?)\\s+){1,4}"
           "(?i:street|st|avenue|ave|road|rd|boulevard|blvd|drive|dr|lane|ln|court|ct|place|pl|way|terrace|"
           "parkway|pkwy|highway|hwy|circle|cir|square|sq|plaza|trail|alley|crescent|close)\\b\\.?"
           "(?:\\s+(?i:n|s|e|w|ne|nw|se|sw)\\b\\.?)?"
           "(?:,?\\s*(?i:apt|apartment|suite|ste|unit|floor|fl)\\.?\\s*#?\\s*[\\p{L}\\d\\-]+|,?\\s*#\\s*[\\p{L}\\d\\-]+)?"
           "(?:,?\\s+" +
           kName + "\\.?(?:\\s+" + kName + "\\.?){0,3},?\\s+\\p{Lu}{2}(?:\\s+" + kZipUS +
           ")?\\b"
           "|,?\\s+" +
           kZipUS + "\\b)?";
}

std::string frenchStreetPattern() {
    const std::string connector = "(?i:de\\s+la|de\\s+l['’]|du|des|de|d['’]|la|le|les|l['’])";
    return "\\b\\d{1,4}(?:\\s?(?i:bis|ter))?,?\\s+"
           "(?i:rue|avenue|av\\.|boulevard|bd|place|pl\\.|all[ée]e|chemin|impasse|quai|route|square)\\s+"
           "(?:" +
           connector + "\\s*)?" + kName + "(?:[\\s\\-]+(?:(?i:de|du|des|la|le|les|et|sur|en|l['’]|d['’])[\\s\\-]*)*" +
           kName +
           "){0,4}"
           "(?:,?\\s*\\d{5}\\s+" +
           kName + "(?:[\\s\\-]+" + kName + "){0,2})?";
}

std::string typeFirstStreetPattern() {
    const std::string connector = "(?i:de|del|da|do|das|dos|la|las|los|y|e)";
    const std::string place = kName + "(?:\\s+(?:(?i:de|da|do|dos|das|del)\\s+)?" + kName + "){0,3}";
    return "\\b(?:(?i:calle|avenida|avda\\.?|av\\.|paseo|plaza|camino|carretera|ctra\\.|ronda|traves[íi]a|"
           "glorieta|rua|travessa|pra[çc]a|alameda|largo|estrada|rodovia)\\s+|(?i:c/)\\s*)"
           "(?:(?i:de|del|da|do|das|dos)\\s+(?:(?i:la|las|los)\\s+)?)?" +
           kName + "(?:\\s+(?:" + connector + "\\s+)*" + kName +
           "){0,4}"
           ",?\\s+(?:(?i:n[º°o]\\.?|núm\\.?|número)\\s*)?\\d{1,5}[A-Za-z]?\\b"
           // "- Bela Vista, São Paulo - SP"
           "(?:(?:\\s*[\\-–,]\\s*" +
           place +
           "){1,2}\\s*[\\-–,/]\\s*\\p{Lu}{2}\\b)?"
           // ", 28013 Madrid", "CEP 01310-200", "1100-148 Lisboa"
           "(?:,?\\s*(?:CEP\\s*)?(?:\\d{5}-\\d{3}|\\d{4}-\\d{3}|\\d{5})\\b(?:\\s+" +
           place + ")?)?";
}

std::unique_ptr<icu::RegexPattern> compile(const std::string& pattern, uint32_t flags) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError where;
    std::unique_ptr<icu::RegexPattern> p(
        icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(pattern), flags, where, status));
    if (U_FAILURE(status)) return nullptr;
    return p;
}

std::unique_ptr<const AlternativesByStart> compileSplit(const std::string& pattern) {
    const icu::UnicodeString source = icu::UnicodeString::fromUTF8(pattern);
    return AlternativesByStart::compile(
        std::u16string_view(source.getBuffer(), static_cast<std::size_t>(source.length())), 0);
}

std::unique_ptr<const Compiled> compileAll() {
    auto c = std::make_unique<Compiled>();
    c->schemeLink = compile(schemeLinkPattern(), UREGEX_CASE_INSENSITIVE);
    c->email = compile(emailPattern(), 0);
    c->hostLink = compile(hostLinkPattern(), 0);
    c->dateFromNumber = compileSplit(dateFromNumberPattern());
    c->dateFromWord = compileSplit(dateFromWordPattern());
    c->numberFirstStreet = compile(numberFirstStreetPattern(), 0);
    c->frenchStreet = compile(frenchStreetPattern(), 0);
    c->typeFirstStreet = compile(typeFirstStreetPattern(), 0);
    const bool complete = c->schemeLink && c->email && c->hostLink && c->dateFromNumber && c->dateFromWord &&
                          c->numberFirstStreet && c->frenchStreet && c->typeFirstStreet;
    if (!complete) return nullptr;
    return c;
}

// A word's hash: FNV-1a over its UTF-16 units, cheaper than the library's
// byte hash for the short words looked up here.
struct WordHash {
    std::size_t operator()(std::u16string_view word) const noexcept {
        std::uint64_t h = 14695981039346656037ull;
        for (const char16_t u : word) h = (h ^ u) * 1099511628211ull;
        return static_cast<std::size_t>(h);
    }
};

using WordSet = std::unordered_set<std::u16string_view>;

// Words that can begin a date or time without a digit in it.
const WordSet& dateWords() {
    static const WordSet words = {
        u"monday",   u"tuesday",    u"wednesday", u"thursday", u"friday",  u"saturday", u"sunday",   u"lunes",
        u"martes",   u"miércoles",  u"miercoles", u"jueves",   u"viernes", u"sábado",   u"sabado",   u"domingo",
        u"feira",    u"segunda",    u"terça",     u"terca",    u"quarta",  u"quinta",   u"sexta",    u"lundi",
        u"mardi",    u"mercredi",   u"jeudi",     u"vendredi", u"samedi",  u"dimanche", u"today",    u"tonight",
        u"tomorrow", u"yesterday",  u"week",      u"weekend",  u"month",   u"noon",     u"midnight", u"midday",
        u"hoy",      u"mañana",     u"manana",    u"ayer",     u"noche",   u"tarde",    u"semana",   u"mediodía",
        u"mediodia", u"medianoche", u"hoje",      u"amanhã",   u"amanha",  u"ontem",    u"meio",     u"meia",
        u"aujourd",  u"demain",     u"hier",      u"soir",     u"semaine", u"midi",     u"minuit",
    };
    return words;
}

// Words a date piece can begin with (besides a number): every alternative
// of the date pattern that starts with a letter starts with one of these.
const WordSet& dateStartWords() {
    static const WordSet words = [] {
        WordSet w = {
            u"at",      u"around",   u"on",       u"next",    u"this",    u"last", u"the",  u"a",      u"sobre",
            u"hasta",   u"desde",    u"antes",    u"después", u"despues", u"el",   u"la",   u"esta",   u"este",
            u"pasado",  u"próximo",  u"proximo",  u"próxima", u"proxima", u"às",   u"ás",   u"as",     u"ao",
            u"na",      u"no",       u"nesta",    u"neste",   u"essa",    u"à",    u"le",   u"ce",     u"après",
            u"january", u"february", u"march",    u"april",   u"may",     u"june", u"july", u"august", u"september",
            u"october", u"november", u"december", u"jan",     u"feb",     u"mar",  u"apr",  u"jun",    u"jul",
            u"aug",     u"sept",     u"sep",      u"oct",     u"nov",     u"dec",
        };
        // Every word that anchors a date can also begin one.
        for (auto word : dateWords()) w.insert(word);
        return w;
    }();
    return words;
}

const WordSet& streetWords() {
    static const WordSet words = {
        u"street",  u"st",        u"avenue",   u"ave",   u"road",     u"rd",       u"boulevard", u"blvd",  u"drive",
        u"dr",      u"lane",      u"ln",       u"court", u"ct",       u"place",    u"pl",        u"way",   u"terrace",
        u"parkway", u"pkwy",      u"highway",  u"hwy",   u"circle",   u"cir",      u"square",    u"sq",    u"plaza",
        u"trail",   u"alley",     u"crescent", u"close", u"rue",      u"av",       u"bd",        u"allée", u"allee",
        u"chemin",  u"impasse",   u"quai",     u"route", u"calle",    u"c",        u"avenida",   u"avda",  u"paseo",
        u"camino",  u"carretera", u"ctra",     u"ronda", u"travesía", u"travesia", u"glorieta",  u"rua",   u"travessa",
        u"praça",   u"praca",     u"alameda",  u"largo", u"estrada",  u"rodovia",
    };
    return words;
}

}  // namespace

const Compiled* compiled() {
    static const std::unique_ptr<const Compiled> patterns = compileAll();
    return patterns.get();
}

std::uint8_t rolesOf(std::u16string_view lowerWord) {
    // One look-up for every word of every message, rather than one per list.
    // Most words are in no list: a bit for each length (all from 15 on
    // sharing one) and first unit (its low six bits) that some listed word
    // has turns them away before the look-up.
    struct Roles {
        std::unordered_map<std::u16string_view, std::uint8_t, WordHash> byWord;
        std::array<std::uint64_t, 16> firsts{};
    };
    const auto lengthClass = [](std::size_t length) { return std::min<std::size_t>(length, 15); };
    static const Roles roles = [&] {
        Roles r;
        for (const auto word : dateWords()) r.byWord[word] |= dateWord;
        for (const auto word : dateStartWords()) r.byWord[word] |= dateStartWord;
        for (const auto word : streetWords()) r.byWord[word] |= streetWord;
        for (const std::u16string_view word : {u"mailto", u"tel"}) r.byWord[word] |= schemeWord;
        for (const auto& [word, _] : r.byWord)
            if (!word.empty()) r.firsts[lengthClass(word.size())] |= std::uint64_t(1) << (word.front() & 63);
        return r;
    }();
    if (lowerWord.empty()) return 0;
    if ((roles.firsts[lengthClass(lowerWord.size())] >> (lowerWord.front() & 63) & 1) == 0) return 0;
    const auto it = roles.byWord.find(lowerWord);
    return it == roles.byWord.end() ? 0 : it->second;
}

}  // namespace saylark::DataDetectorPatterns
