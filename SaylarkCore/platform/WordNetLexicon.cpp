// WordNet as an English lexicon. The index files list every lemma of a part
// of speech with its synsets and a count of how often its senses were seen in
// tagged text; the exception files list irregular inflections ("went go").
// Regular inflections are undone with WordNet's own suffix rules and kept
// only when the base form is listed. The files are read whole and the maps
// point into them, so a load is one pass over about 6 MB.

#include "SaylarkCore/platform/WordNetLexicon.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstring>
#include <cerrno>
#include <map>
#include <mutex>
#include <optional>

namespace saylark::Lexicon {
namespace {

constexpr std::array<const char*, 4> kPosNames = {"noun", "verb", "adj", "adv"};

struct SuffixRule {
    std::string_view suffix;
    std::string_view ending;
};

// WordNet's detachment rules, per part of speech, in its order.
const std::vector<SuffixRule>& rulesFor(int pos) {
    static const std::array<std::vector<SuffixRule>, 4> rules = {{
        {{"s", ""}, {"ses", "s"}, {"xes", "x"}, {"zes", "z"}, {"ches", "ch"}, {"shes", "sh"}, {"men", "man"}, {"ies", "y"}},
        {{"s", ""}, {"ies", "y"}, {"es", "e"}, {"es", ""}, {"ed", "e"}, {"ed", ""}, {"ing", "e"}, {"ing", ""}},
        {{"er", ""}, {"est", ""}, {"er", "e"}, {"est", "e"}},
        {},
    }};
    return rules[static_cast<std::size_t>(pos)];
}

std::string_view nextField(std::string_view& rest) {
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    const std::size_t end = rest.find(' ');
    const std::string_view field = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
    return field;
}

long toNumber(std::string_view field, int base = 10) {
    long value = 0;
    std::from_chars(field.data(), field.data() + field.size(), value, base);
    return value;
}

// The parts of an index line after its lemma: the tagged-sense count and the
// synset offsets, most frequent sense first.
struct IndexEntry {
    long taggedSenses = 0;
    std::vector<long> offsets;
};

IndexEntry parseIndexLine(std::string_view rest) {
    IndexEntry entry;
    nextField(rest);  // part of speech
    const long synsets = toNumber(nextField(rest));
    const long pointers = toNumber(nextField(rest));
    for (long i = 0; i < pointers; ++i) nextField(rest);
    nextField(rest);  // sense count
    entry.taggedSenses = toNumber(nextField(rest));
    for (long i = 0; i < synsets && !rest.empty(); ++i) entry.offsets.push_back(toNumber(nextField(rest)));
    return entry;
}

bool equalsLowered(std::string_view written, std::string_view lower) {
    if (written.size() != lower.size()) return false;
    for (std::size_t i = 0; i < written.size(); ++i) {
        char c = written[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lower[i]) return false;
    }
    return true;
}

}  // namespace

std::filesystem::path WordNetLexicon::defaultFolder() { return "/usr/share/wordnet"; }

std::shared_ptr<const WordNetLexicon> WordNetLexicon::shared(const std::filesystem::path& folder) {
    // One load per folder for the life of the process; a folder that failed
    // stays failed rather than being read again by every tagger.
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const WordNetLexicon>> loaded;
    const std::lock_guard lock(mutex);
    auto [it, inserted] = loaded.try_emplace(folder.string());
    if (inserted) {
        std::shared_ptr<WordNetLexicon> lexicon(new WordNetLexicon());
        if (lexicon->load(folder)) it->second = std::move(lexicon);
    }
    return it->second;
}

bool WordNetLexicon::load(const std::filesystem::path& folder) {
    for (std::size_t pos = 0; pos < posCount; ++pos) {
        const std::string name = kPosNames[pos];
        std::string indexText, exceptionText;
        if (!readWholeFile(folder / ("index." + name), indexText)) return false;
        if (!readWholeFile(folder / (name + ".exc"), exceptionText)) return false;
        index_[pos].assign(std::move(indexText));
        exceptions_[pos].assign(std::move(exceptionText));
    }
    for (const Pos pos : {noun, adjective}) {
        const std::string dataPath = (folder / ("data." + std::string(kPosNames[pos]))).string();
        const int fd = ::open(dataPath.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat info {};
        if (::fstat(fd, &info) == 0 && info.st_size > 0) {
            void* mapped = ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (mapped != MAP_FAILED)
                data_[pos] = {static_cast<const char*>(mapped), static_cast<std::size_t>(info.st_size)};
        }
        ::close(fd);
    }
    return true;
}

WordNetLexicon::~WordNetLexicon() {
    for (const std::string_view mapped : data_)
        if (!mapped.empty()) ::munmap(const_cast<char*>(mapped.data()), mapped.size());
}

std::vector<std::string_view> WordNetLexicon::baseForms(std::string_view word, Pos pos, std::string& scratch) const {
    std::vector<std::string_view> bases;
    const KeyedLines& index = index_[pos];
    auto addListed = [&](std::string_view base) {
        const auto* it = index.find(base);
        if (!it) return;
        for (std::string_view b : bases)
            if (b == it->first) return;
        bases.push_back(it->first);  // a view into the loaded file, not into scratch
    };
    if (const auto* exc = exceptions_[pos].find(word)) {
        std::string_view rest = exc->second;
        for (std::string_view base = nextField(rest); !base.empty(); base = nextField(rest)) addListed(base);
    }
    addListed(word);
    for (const SuffixRule& rule : rulesFor(pos)) {
        if (word.size() <= rule.suffix.size() || !word.ends_with(rule.suffix)) continue;
        scratch.assign(word.substr(0, word.size() - rule.suffix.size()));
        scratch += rule.ending;
        addListed(scratch);
    }
    return bases;
}

std::vector<Reading> WordNetLexicon::readings(std::string_view lowerWord) const {
    static constexpr std::array<LexicalClass, 4> kClasses = {LexicalClass::noun, LexicalClass::verb,
                                                             LexicalClass::adjective, LexicalClass::other};
    std::vector<Reading> result;
    std::string scratch;
    for (int pos = 0; pos < posCount; ++pos) {
        const auto bases = baseForms(lowerWord, static_cast<Pos>(pos), scratch);
        if (bases.empty()) continue;
        const std::string_view base = bases.front();
        const IndexEntry entry = parseIndexLine(index_[static_cast<std::size_t>(pos)].find(base)->second);
        Reading reading;
        reading.lexicalClass = kClasses[static_cast<std::size_t>(pos)];
        reading.lemma.assign(base);
        for (char& c : reading.lemma)
            if (c == '_') c = ' ';
        reading.weight = static_cast<int>(entry.taggedSenses) + 1;
        result.push_back(std::move(reading));
    }
    return result;
}

bool WordNetLexicon::knows(std::string_view lowerWord) const {
    std::string scratch;
    for (int pos = 0; pos < posCount; ++pos)
        if (!baseForms(lowerWord, static_cast<Pos>(pos), scratch).empty()) return true;
    return false;
}

std::optional<long> WordNetLexicon::capitalisedSense(Pos pos, std::string_view lowerKey) const {
    const std::string_view data = data_[pos];
    const auto* it = index_[pos].find(lowerKey);
    if (!it || data.empty()) return std::nullopt;
    for (long offset : parseIndexLine(it->second).offsets) {
        if (offset < 0 || static_cast<std::size_t>(offset) >= data.size()) continue;
        std::string_view rest = data.substr(static_cast<std::size_t>(offset));
        rest = rest.substr(0, rest.find('\n'));
        nextField(rest);  // offset
        const long lexFile = toNumber(nextField(rest));
        nextField(rest);  // synset type
        const long words = toNumber(nextField(rest), 16);
        for (long w = 0; w < words; ++w) {
            // An adjective may carry where it stands: "elect(ip)".
            std::string_view written = nextField(rest);
            written = written.substr(0, written.find('('));
            nextField(rest);  // lexical id
            if (!equalsLowered(written, lowerKey) || written.empty()) continue;
            if (written.front() < 'A' || written.front() > 'Z') break;
            return lexFile;
        }
    }
    return std::nullopt;
}

ProperName WordNetLexicon::properName(std::string_view lowerKey) const {
    ProperName result;
    const std::optional<long> lexFile = capitalisedSense(noun, lowerKey);
    if (!lexFile) return result;
    // The lexicographer files: 14 groups, 15 locations, 18 people, 28 time.
    result.listed = true;
    result.isCalendarWord = *lexFile == 28;
    result.type = *lexFile == 18   ? NameType::personalName
                  : *lexFile == 15 ? NameType::placeName
                  : *lexFile == 14 ? NameType::organizationName
                                   : NameType::none;
    return result;
}

bool WordNetLexicon::isProperAdjective(std::string_view lowerWord) const {
    return capitalisedSense(adjective, lowerWord).has_value();
}

}  // namespace saylark::Lexicon
