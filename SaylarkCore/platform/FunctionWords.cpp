// Our own tables of function words and irregular verb forms for the four
// languages with a dictionary. Function words are a closed set that the
// dictionaries either lack (WordNet has no determiners or pronouns) or read
// as rare nouns ("a" as the letter, "will" as a testament); the verb tables
// cover the forms of être, avoir, ser, estar, ir and ter that the Hunspell
// dictionaries stem wrongly ("suis" as suivre, "fui" as itself).

#include "SaylarkCore/platform/Lexicon.hpp"

#include <string>
#include <unordered_map>

namespace saylark::Lexicon {
namespace {

// Looked up by string_view without making a string each time.
struct TransparentHash {
    using is_transparent = void;
    // A std::string key converts to the same view, so stored and looked-up words hash alike. The
    // lookup also needs the transparent std::equal_to<> of the table.
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
using Table = std::unordered_map<std::string, FixedWord, TransparentHash, std::equal_to<>>;

// Adds every space-separated form of `forms`; a form already present keeps
// its first entry, so the earlier of two verbs sharing a form ("fui": ser
// before ir) gives the lemma.
void add(Table& table, std::string_view forms, FixedWord word) {
    std::size_t start = 0;
    while (start < forms.size()) {
        std::size_t end = forms.find(' ', start);
        if (end == std::string_view::npos) end = forms.size();
        // A doubled space gives an empty piece, skipped so that no empty word enters the table.
        if (end > start) table.emplace(std::string(forms.substr(start, end - start)), word);
        start = end + 1;
    }
}

// The role matters to the word that follows: given a determiner as the previous role,
// chooseReading looks for a noun first.
void addDeterminers(Table& t, std::string_view forms) {
    add(t, forms, {Role::determiner, LexicalClass::other, {}, 10});
}
void addPronouns(Table& t, std::string_view forms) { add(t, forms, {Role::pronoun, LexicalClass::other, {}, 10}); }
void addOthers(Table& t, std::string_view forms) { add(t, forms, {Role::other, LexicalClass::other, {}, 10}); }
// Finite forms read as verbs outright; `weakForms` (participles and the like
// that double as nouns) only when the neighbour asks for a verb.
void addVerb(Table& t, std::string_view lemma, std::string_view forms, std::string_view weakForms = {}) {
    // The strong forms go in first, so a form listed in both keeps the 10. With no weakForms the
    // second call adds nothing.
    add(t, forms, {Role::auxiliary, LexicalClass::verb, lemma, 10});
    add(t, weakForms, {Role::auxiliary, LexicalClass::verb, lemma, 1});
}

Table englishTable() {
    Table t;
    // The compiler joins the pieces of a list with nothing between them, so each piece but the
    // last must end in a space; without it "each" and "either" would become one word. Words are
    // added in order of precedence, determiners before pronouns, others and verbs.
    addDeterminers(t,
                   "the a an this that these those my your his her its our their some any no every each "
                   "either neither another such what which whose all both few several many much more most "
                   "less least enough 's");
    addPronouns(t,
                "i you he she it we they me him us them myself yourself himself herself itself ourselves "
                "yourselves themselves mine yours hers ours theirs who whom someone somebody anyone "
                "anybody everyone everybody nobody something anything nothing everything");
    // n't is a word of its own here, which is why wo, ca and sha stand among the verbs below: they
    // are what is left of won't, can't and shan't.
    addOthers(t,
              "of in on at by for with about against between into through during before after above "
              "below from up down out off over under again further then once here there when where why "
              "how and but or nor not n't so than too very just also only if because as until while "
              "although though yet whether since unless oh ah yes yeah hi hello hey ok okay please");
    // 's is not among these forms: it is in the determiner list, which is added earlier and would
    // win anyway.
    addVerb(t, "be", "am is are was were be 'm 're", "been being");
    addVerb(t, "have", "have has had 've", "having");
    addVerb(t, "do", "do does did", "doing done");
    addVerb(t, "will", "will 'll wo");
    addVerb(t, "would", "would 'd");
    addVerb(t, "can", "can ca");
    addVerb(t, "shall", "shall sha");
    add(t, "should could may might must ought", {Role::auxiliary, LexicalClass::verb, {}, 10});
    // The auxiliary role makes chooseReading prefer a verb for the next word, as in "to run",
    // while the class other keeps "to" itself from counting as a verb.
    add(t, "to", {Role::auxiliary, LexicalClass::other, {}, 10});
    return t;
}

Table spanishTable() {
    Table t;
    // al and del join a preposition and an article, and stand here because a noun is expected
    // after them too. Accents tell entries apart: esta is a determiner, está a form of estar, so a
    // word must arrive with its accents.
    addDeterminers(t,
                   "el la los las un una unos unas al del este esta estos estas ese esa esos esas aquel "
                   "aquella aquellos aquellas mi mis tu tus su sus nuestro nuestra nuestros nuestras vuestro "
                   "vuestra vuestros vuestras cada algún alguna algunos algunas ningún ninguna otro otra "
                   "otros otras todo toda todos todas mucho mucha muchos muchas poco poca pocos pocas varios "
                   "varias cualquier");
    addPronouns(t,
                "yo tú vos él ella ello nosotros nosotras vosotros vosotras ellos ellas usted ustedes me "
                "te se nos os le les lo mí ti conmigo contigo alguien nadie algo nada");
    addOthers(t,
              "a ante bajo con contra de desde en entre hacia hasta para por según sin sobre tras y e "
              "o u ni pero sino que qué porque como cómo cuando cuándo donde dónde quien quién cual "
              "cuál si sí no muy más menos ya también tampoco aquí allí ahí así bien mal siempre nunca "
              "jamás todavía aún casi solo sólo");
    addVerb(t, "haber",
            "he has ha hemos habéis han había habías habíamos habían hay hubo habrá "
            "habría haya hayas hayamos hayan hubiera",
            "habido habiendo haber");
    addVerb(t, "ser",
            "soy eres es somos sois son era eras éramos erais eran fui fuiste fue fuimos fuisteis "
            "fueron seré serás será seremos seréis serán sería serías seríamos seríais serían sea "
            "seas seamos seáis sean fuera fueras fuéramos fuerais fueran fuese fuesen siendo ser",
            "sido");
    // estado is weak because it is also the noun for a state.
    addVerb(t, "estar",
            "estoy estás está estamos estáis están estaba estabas estábamos estabais estaban estuve "
            "estuviste estuvo estuvimos estuvisteis estuvieron estaré estarás estará estaremos "
            "estaréis estarán estaría estarías estaríamos estaríais estarían esté estés estemos "
            "estéis estén estuviera estuvieras estuviéramos estuvieran estando estar",
            "estado");
    // The past forms shared with ser (fui, fue, fueron) are entered above with the lemma ser, so
    // they are left out here.
    addVerb(t, "ir",
            "voy vas va vamos vais van iba ibas íbamos ibais iban iré irás irá iremos iréis irán iría "
            "irías iríamos iríais irían vaya vayas vayamos vayáis vayan yendo ir",
            "ido");
    return t;
}

Table portugueseTable() {
    Table t;
    // Contractions with an article, such as do, na and pelo, count as determiners, as al and del
    // do in Spanish.
    addDeterminers(t,
                   "o a os as um uma uns umas este esta estes estas esse essa esses essas aquele aquela "
                   "aqueles aquelas meu minha meus minhas teu tua teus tuas seu sua seus suas nosso nossa "
                   "nossos nossas cada algum alguma alguns algumas nenhum nenhuma outro outra outros outras "
                   "todo toda todos todas muita muitos muitas pouca poucos poucas do da dos das na nas ao à "
                   "aos às pelo pela pelos pelas num numa neste nesta nesse nessa naquele naquela deste "
                   "desta desse dessa daquele daquela");
    addPronouns(t,
                "eu tu ele ela nós vós eles elas você vocês me te se lhe lhes nos vos mim ti comigo "
                "contigo alguém ninguém algo nada");
    // se is in the pronoun list too, and that entry stands because it was added first.
    addOthers(t,
              "de em no para por com sem sob sobre entre até desde contra e ou nem mas porém que quê "
              "porque como quando onde quem qual se não sim muito mais menos já também aqui ali lá aí "
              "assim bem mal sempre nunca ainda quase só apenas");
    addVerb(t, "haver", "há havia houve haja", "havido haver");
    addVerb(t, "ser",
            "sou és é somos sois são era eras éramos éreis eram fui foste foi fomos fostes foram "
            "serei serás será seremos sereis serão seria serias seríamos seriam seja sejas sejamos "
            "sejam fosse fosses fôssemos fossem for fores formos forem sendo ser",
            "sido");
    addVerb(t, "estar",
            "estou estás está estamos estais estão estava estavas estávamos estavam estive estiveste "
            "esteve estivemos estiveram estarei estarás estará estaremos estarão estaria estariam "
            "esteja estejas estejamos estejam estivesse estivessem estiver estiverem estando estar",
            "estado");
    // fui, foi, fomos and foram are found under ser, as in the Spanish table.
    addVerb(t, "ir",
            "vou vais vai vamos ides vão ia ias íamos iam irei irás irá iremos irão iria iriam vá "
            "vás indo ir",
            "ido");
    addVerb(t, "ter",
            "tenho tens tem temos tendes têm tinha tinhas tínhamos tinham tive tiveste teve tivemos "
            "tiveram terei terás terá teremos terão teria teriam tenha tenhas tenhamos tenham "
            "tivesse tivessem tiver tiverem tendo ter",
            "tido");
    return t;
}

Table frenchTable() {
    Table t;
    // Elided forms keep their apostrophe, so l' is found only when the word looked up includes it.
    addDeterminers(t,
                   "le la les l' un une des du au aux ce cet cette ces mon ma mes ton ta tes son sa ses "
                   "notre nos votre vos leur leurs quelque quelques chaque aucun aucune plusieurs tout toute "
                   "tous toutes quel quelle quels quelles");
    addPronouns(t,
                "je j' tu il elle on nous vous ils elles me m' te t' se s' moi toi lui eux y en ça cela "
                "ceci c' celui celle ceux celles qui quoi dont rien");
    // aujourd'hui is entered with the straight and with the curly apostrophe, since the lookup
    // compares bytes and folds nothing.
    addOthers(t,
              "à de d' dans par pour sur sous avec sans chez entre vers contre depuis pendant avant "
              "après et ou mais donc ni car que qu' si ne n' pas jamais très trop aussi encore déjà "
              "toujours ici là oui non jusqu' lorsqu' puisqu' quand comme comment pourquoi où "
              "aujourd'hui aujourd’hui");
    // été and être are also nouns (summer, being), hence their place among the weak forms.
    addVerb(t, "être",
            "suis es est sommes êtes sont étais était étions étiez étaient fus fut fûmes furent "
            "serai seras sera serons serez seront serais serait serions seriez seraient sois soit "
            "soyons soyez soient fût étant",
            "été être");
    // a without an accent is this verb; à with one is among the others above.
    addVerb(t, "avoir",
            "ai as a avons avez ont avais avait avions aviez avaient eus eut eûmes eurent aurai "
            "auras aura aurons aurez auront aurais aurait aurions auriez auraient aie aies ait "
            "ayons ayez aient ayant",
            "eu eue eues avoir");
    return t;
}

const Table* tableFor(Language language) {
    // All four tables are built on the first call, whichever language it asks for, and C++ lets
    // only one thread build each. They are const afterwards, so the address of an entry stays good
    // until the program exits.
    static const Table english = englishTable();
    static const Table spanish = spanishTable();
    static const Table portuguese = portugueseTable();
    static const Table french = frenchTable();
    switch (language) {
    case Language::english: return &english;
    case Language::spanish: return &spanish;
    case Language::portuguese: return &portuguese;
    case Language::french: return &french;
    case Language::other: break;
    }
    return nullptr;
}

}  // namespace

// The comparison is exact: "EN" and "eng" give Language::other, and so does an empty code. Without
// a separator find_first_of returns npos and substr keeps the whole code.
Language languageOf(std::string_view code) {
    // "pt", "pt-BR", "pt_PT" ...: only the primary subtag matters.
    const std::string_view primary = code.substr(0, code.find_first_of("-_"));
    if (primary == "en") return Language::english;
    if (primary == "es") return Language::spanish;
    if (primary == "pt") return Language::portuguese;
    if (primary == "fr") return Language::french;
    return Language::other;
}

// The word must already be lowercased: "The" is not found. Null means either a language without a
// table or a word that is not in it. Any other result points into a static table, so the caller
// never frees it.
const FixedWord* fixedWord(Language language, std::string_view lowerForm) {
    const Table* table = tableFor(language);
    if (!table) return nullptr;
    const auto it = table->find(lowerForm);
    return it == table->end() ? nullptr : &it->second;
}

// The class that the previous word asks for beats weight: with a verb reading of weight 8 and a
// noun reading of weight 3, a determiner before gives the noun and a pronoun the verb. The result
// points into readings, so it lasts only as long as that vector is left alone; it is null only
// when readings is empty.
const Reading* chooseReading(const std::vector<Reading>& readings, Role previous) {
    // The best reading among those that pass `fits`, highest weight first,
    // the earliest among equals; nullptr when none passes.
    auto best = [&readings](auto fits) {
        const Reading* found = nullptr;
        for (const Reading& r : readings)
            if (fits(r) && (!found || r.weight > found->weight)) found = &r;
        return found;
    };
    // c is captured by value because the returned test outlives the call that made it.
    auto is = [](LexicalClass c) { return [c](const Reading& r) { return r.lexicalClass == c; }; };
    const Reading* chosen = nullptr;
    if (previous == Role::determiner) {
        chosen = best(is(LexicalClass::noun));
        // With no noun to choose, anything but a verb is preferred, such as the adjective in "the
        // quick".
        if (!chosen) chosen = best([](const Reading& r) { return r.lexicalClass != LexicalClass::verb; });
    } else if (previous == Role::pronoun || previous == Role::auxiliary) {
        chosen = best(is(LexicalClass::verb));
    }
    // When nothing fits the role, the role is ignored: a word with only verb readings still gets
    // one after a determiner.
    return chosen ? chosen : best([](const Reading&) { return true; });
}

}  // namespace saylark::Lexicon
