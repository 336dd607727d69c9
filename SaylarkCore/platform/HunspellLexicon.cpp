// Readings from Hunspell's morphological analysis. The three dictionary
// families annotate differently:
//  - French: "st:manger po:v1_it_x__a po:ipre" (po: gives the class; "prn"
//    and "patr" mark first and family names, "npr" other proper names);
//  - European Portuguese: "st:comer [CAT=v,T=inf,...]" (CAT gives the class;
//    "[$ir$CAT=v..." names the lemma of an irregular form);
//  - Spanish and Brazilian Portuguese: "st:cantar fl:R", the affix flag that
//    made the form, and nothing for a stem itself. The class then comes from
//    the flag, or from the flags the stem carries in the .dic file.

#include "SaylarkCore/platform/HunspellLexicon.hpp"

#include <hunspell/hunspell.hxx>

#include <map>
#include <mutex>
#include <optional>

namespace saylark::Lexicon {

// A Hunspell dictionary used by every tagger of the process, one call at a
// time.
class SharedDictionary {
public:
    explicit SharedDictionary(std::unique_ptr<Hunspell> dictionary) : dictionary_(std::move(dictionary)) {}
    std::vector<std::string> analyze(const std::string& word) {
        const std::lock_guard lock(mutex_);
        return dictionary_->analyze(word);
    }

private:
    std::mutex mutex_;
    std::unique_ptr<Hunspell> dictionary_;
};

namespace {

// Entries kept per tagger before the caches start over; far above what one
// conversation's vocabulary needs.
constexpr std::size_t kCacheLimit = 200000;

// The .aff and .dic files of a dictionary, when both are there.
std::optional<DictionaryFiles> dictionaryFiles(const std::filesystem::path& folder, const std::string& name) {
    DictionaryFiles files{folder / (name + ".aff"), folder / (name + ".dic")};
    std::error_code ec;
    if (!std::filesystem::is_regular_file(files.aff, ec) || !std::filesystem::is_regular_file(files.dic, ec))
        return std::nullopt;
    return files;
}

// Loads a dictionary from its files (about a tenth of a second).
std::unique_ptr<Hunspell> load(const DictionaryFiles& files) {
    return std::make_unique<Hunspell>(files.aff.c_str(), files.dic.c_str());
}

std::unique_ptr<Hunspell> openDictionary(const std::filesystem::path& folder, const std::string& name) {
    const auto files = dictionaryFiles(folder, name);
    return files ? load(*files) : nullptr;
}

// Loaded dictionaries that no lexicon holds at the moment, by .dic file.
// Loading one takes about a tenth of a second and each worker of a
// conversation needs its own (a Hunspell object keeps scratch state while it
// analyses a word, so it cannot be shared), so a lexicon borrows a loaded one
// when it first needs it and gives it back when it is destroyed; the next
// lexicon of that language, in this conversation or a later one, takes it
// instead of loading the files again. Analysis keeps nothing from one word to
// the next, so a borrowed dictionary answers as a fresh one would. The mutex
// guards only the hand-over: each object is used by one lexicon at a time.
class DictionaryPool {
public:
    static DictionaryPool& shared() {
        // Never destroyed, so that a lexicon destroyed late at exit can
        // still give its dictionary back.
        static DictionaryPool* const pool = new DictionaryPool;
        return *pool;
    }

    std::unique_ptr<Hunspell> take(const DictionaryFiles& files) {
        {
            const std::lock_guard lock(mutex_);
            auto& idle = idle_[files.dic.string()];
            if (!idle.empty()) {
                std::unique_ptr<Hunspell> dictionary = std::move(idle.back());
                idle.pop_back();
                return dictionary;
            }
        }
        return load(files);
    }

    void giveBack(const DictionaryFiles& files, std::unique_ptr<Hunspell> dictionary) {
        const std::lock_guard lock(mutex_);
        auto& idle = idle_[files.dic.string()];
        if (idle.size() < kIdleLimit) idle.push_back(std::move(dictionary));
    }

private:
    // As many as the topic engine's workers use at once (8); more are freed.
    static constexpr std::size_t kIdleLimit = 8;

    std::mutex mutex_;
    std::map<std::string, std::vector<std::unique_ptr<Hunspell>>> idle_;
};

std::shared_ptr<SharedDictionary> sharedDictionary(const std::filesystem::path& folder, const std::string& name) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<SharedDictionary>> opened;
    const std::lock_guard lock(mutex);
    auto [it, inserted] = opened.try_emplace((folder / name).string());
    if (inserted)
        if (auto dictionary = openDictionary(folder, name))
            it->second = std::make_shared<SharedDictionary>(std::move(dictionary));
    return it->second;
}

// The affix flags of every stem of a flag-annotated .dic file ("casa/S").
std::shared_ptr<const KeyedLines> stemFlags(const std::filesystem::path& path) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const KeyedLines>> loaded;
    const std::lock_guard lock(mutex);
    auto [it, inserted] = loaded.try_emplace(path.string());
    if (!inserted) return it->second;
    std::string text;
    if (!readWholeFile(path, text)) return nullptr;
    auto table = std::make_shared<KeyedLines>();
    table->assign(std::move(text), '/');
    it->second = std::move(table);
    return it->second;
}

std::string_view valueAfter(std::string_view analysis, std::string_view key) {
    const std::size_t at = analysis.find(key);
    if (at == std::string_view::npos) return {};
    std::string_view rest = analysis.substr(at + key.size());
    return rest.substr(0, rest.find_first_of(" \t"));
}

bool startsUpper(std::string_view word) {
    // Enough for the dictionaries' stems: ASCII capitals and the Latin-1
    // capitals (UTF-8 lead byte 0xC3, second byte below 0x9F).
    if (word.empty()) return false;
    const auto c = static_cast<unsigned char>(word[0]);
    if (c >= 'A' && c <= 'Z') return true;
    return c == 0xC3 && word.size() > 1 && static_cast<unsigned char>(word[1]) < 0x9F;
}

bool hasVerbEnding(std::string_view stem, Language language) {
    for (std::string_view ending : {"ar", "er", "ir", "ír"})
        if (stem.size() > ending.size() + 1 && stem.ends_with(ending)) return true;
    if (language == Language::portuguese)
        for (std::string_view ending : {"or", "ôr"})
            if (stem.size() > ending.size() + 1 && stem.ends_with(ending)) return true;
    return false;
}

// Nouns first among equals unless told otherwise: an ambiguous chat word is
// more often one.
void addUnique(std::vector<Reading>& out, LexicalClass lexicalClass, std::string_view lemma, int weight = 0) {
    for (const Reading& r : out)
        if (r.lexicalClass == lexicalClass && r.lemma == lemma) return;
    if (weight == 0) weight = lexicalClass == LexicalClass::noun ? 3 : 2;
    out.push_back({lexicalClass, std::string(lemma), weight});
}

void addFrench(std::string_view analysis, std::string_view stem, std::vector<Reading>& out) {
    std::size_t at = 0;
    while ((at = analysis.find("po:", at)) != std::string_view::npos) {
        at += 3;
        const std::string_view tag = analysis.substr(at, analysis.find_first_of(" \t", at) - at);
        if (tag == "nom") addUnique(out, LexicalClass::noun, stem);
        else if (tag == "adj") addUnique(out, LexicalClass::adjective, stem);
        else if (tag.size() > 1 && tag[0] == 'v' && tag[1] >= '0' && tag[1] <= '3')
            addUnique(out, LexicalClass::verb, stem);
        else if (tag == "adv" || tag == "mg" || tag == "prep" || tag.starts_with("det") || tag.starts_with("pro") ||
                 tag.starts_with("cj") || tag == "interj" || tag == "loc")
            addUnique(out, LexicalClass::other, stem);
    }
}

void addPortugueseCategory(std::string_view analysis, std::string_view stem, std::vector<Reading>& out) {
    const std::size_t open = analysis.find('[');
    if (open == std::string_view::npos) return;
    std::string_view bracket = analysis.substr(open + 1);
    std::string_view lemma = stem;
    if (bracket.starts_with('$')) {  // "[$ir$CAT=v,...": an irregular form of "ir"
        const std::size_t end = bracket.find('$', 1);
        if (end != std::string_view::npos) {
            lemma = bracket.substr(1, end - 1);
            bracket.remove_prefix(end + 1);
        }
    }
    const std::string_view category =
        valueAfter(bracket, "CAT=").substr(0, valueAfter(bracket, "CAT=").find_first_of(",]$"));
    if (category == "nc") addUnique(out, LexicalClass::noun, lemma);
    else if (category == "adj") addUnique(out, LexicalClass::adjective, lemma);
    else if (category == "a_nc") {  // adjective first ("bonito"), noun after a determiner
        addUnique(out, LexicalClass::adjective, lemma, 3);
        addUnique(out, LexicalClass::noun, lemma);
    } else if (category == "v") addUnique(out, LexicalClass::verb, lemma);
    else if (category != "np") addUnique(out, LexicalClass::other, lemma);
}

// Spanish affix flags that derive a noun from a stem ("cantar" -> "canción")
// and the one that derives an adjective ("-ble"); the derived form is then
// its own lemma.
constexpr std::string_view kNounDerivations = "ABCFHJKLMNOPQU";
constexpr std::string_view kVerbFlags = "REIX";

}  // namespace

std::filesystem::path HunspellLexicon::defaultFolder() { return "/usr/share/hunspell"; }

std::unique_ptr<HunspellLexicon> HunspellLexicon::open(Language language, const std::filesystem::path& folder,
                                                       std::shared_ptr<SharedAnalyses> shared) {
    std::optional<DictionaryFiles> primary;
    switch (language) {
    case Language::spanish: primary = dictionaryFiles(folder, "es_ES"); break;
    case Language::french: primary = dictionaryFiles(folder, "fr"); break;
    case Language::portuguese:
        primary = dictionaryFiles(folder, "pt_PT");
        if (!primary) primary = dictionaryFiles(folder, "pt_BR");
        break;
    case Language::english:
    case Language::other: break;
    }
    if (!primary) return nullptr;
    std::unique_ptr<HunspellLexicon> lexicon(new HunspellLexicon(language, std::move(*primary)));
    lexicon->shared_ = std::move(shared);
    if (language == Language::spanish) lexicon->stemFlags_ = stemFlags(folder / "es_ES.dic");
    // The European dictionary knows classes; the Brazilian one (ten times
    // slower to load) answers only for the Brazilian spellings it lacks.
    if (language == Language::portuguese && std::filesystem::exists(folder / "pt_PT.dic"))
        lexicon->fallbackFolder_ = folder;
    return lexicon;
}

HunspellLexicon::HunspellLexicon(Language language, DictionaryFiles primaryFiles)
    : language_(language), primaryFiles_(std::move(primaryFiles)) {}

HunspellLexicon::~HunspellLexicon() {
    if (primary_) DictionaryPool::shared().giveBack(primaryFiles_, std::move(primary_));
}

std::vector<std::string> HunspellLexicon::analyses(const std::string& word) {
    // Borrowed on the first word neither cache knows: a worker whose words
    // the others have already analysed never needs a dictionary of its own.
    if (!primary_) primary_ = DictionaryPool::shared().take(primaryFiles_);
    std::vector<std::string> found = primary_->analyze(word);
    if (found.empty() && !fallbackFolder_.empty()) {
        // Opened on the first word the European dictionary lacks, once for
        // the whole process.
        if (!fallback_) fallback_ = sharedDictionary(fallbackFolder_, "pt_BR");
        if (fallback_) found = fallback_->analyze(word);
        else fallbackFolder_.clear();
    }
    return found;
}

void HunspellLexicon::addReadings(std::string_view analysis, const std::string& word, std::vector<Reading>& out) const {
    const std::string_view stem = valueAfter(analysis, "st:");
    if (stem.empty() || startsUpper(stem)) return;  // a proper name, not a reading
    if (analysis.find("po:") != std::string_view::npos) return addFrench(analysis, stem, out);
    if (analysis.find('[') != std::string_view::npos) return addPortugueseCategory(analysis, stem, out);
    if (word.ends_with("mente")) return addUnique(out, LexicalClass::other, word);

    const std::string_view flag = valueAfter(analysis, "fl:");
    if (language_ == Language::spanish && !flag.empty()) {
        if (flag.size() == 1 && kNounDerivations.find(flag[0]) != std::string_view::npos)
            return addUnique(out, LexicalClass::noun, word);
        if (flag == "T") return addUnique(out, LexicalClass::adjective, word);
        if (flag != "S" && flag != "G" && hasVerbEnding(stem, language_))
            return addUnique(out, LexicalClass::verb, stem);
    }
    if (language_ == Language::portuguese && !flag.empty() && hasVerbEnding(stem, language_))
        return addUnique(out, LexicalClass::verb, stem);

    // A stem by itself, or a plural or feminine: the stem's own flags tell a
    // verb ("comer/REI") or an adjective ("bonito/GS") from a noun.
    if (stemFlags_) {
        const auto* entry = stemFlags_->find(stem);
        const std::string_view flags =
            entry ? entry->second.substr(0, entry->second.find_first_of(" \t\r")) : std::string_view();
        if (flags.find_first_of(kVerbFlags) != std::string_view::npos && hasVerbEnding(stem, language_))
            return addUnique(out, LexicalClass::verb, stem);
        if (flags.find('G') != std::string_view::npos) {
            // Gendered stems are adjectives ("bonito") and nouns ("hermano").
            addUnique(out, LexicalClass::adjective, stem, 3);
            return addUnique(out, LexicalClass::noun, stem, 2);
        }
    } else if (flag.empty() && stem == word && hasVerbEnding(stem, language_)) {
        addUnique(out, LexicalClass::noun, stem);
        return addUnique(out, LexicalClass::verb, stem);
    }
    addUnique(out, LexicalClass::noun, stem);
}

std::vector<Reading> HunspellLexicon::analyse(const std::string& lowerWord) {
    std::vector<Reading> result;
    for (const std::string& analysis : analyses(lowerWord)) addReadings(analysis, lowerWord, result);
    return result;
}

const std::vector<Reading>& HunspellLexicon::readings(const std::string& lowerWord) {
    if (const auto it = readingCache_.find(lowerWord); it != readingCache_.end()) return it->second;
    if (readingCache_.size() >= kCacheLimit) readingCache_.clear();
    if (shared_)
        if (auto known = shared_->readings(language_, lowerWord))
            return readingCache_.emplace(lowerWord, std::move(*known)).first->second;
    std::vector<Reading> found = analyse(lowerWord);
    if (shared_) shared_->addReadings(language_, lowerWord, found);
    return readingCache_.emplace(lowerWord, std::move(found)).first->second;
}

ProperName HunspellLexicon::properName(const std::string& asWritten) {
    if (const auto it = properCache_.find(asWritten); it != properCache_.end()) return it->second;
    if (properCache_.size() >= kCacheLimit) properCache_.clear();
    if (shared_)
        if (auto known = shared_->properName(language_, asWritten))
            return properCache_.emplace(asWritten, *known).first->second;
    ProperName result;
    for (const std::string& analysis : analyses(asWritten)) {
        if (!startsUpper(valueAfter(analysis, "st:"))) continue;
        result.listed = true;
        const std::string_view tag = valueAfter(analysis, "po:");
        if (tag == "prn" || tag == "patr") result.type = NameType::personalName;
    }
    if (shared_) shared_->addProperName(language_, asWritten, result);
    return properCache_.emplace(asWritten, result).first->second;
}

}  // namespace saylark::Lexicon
