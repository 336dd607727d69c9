// Tokenising sessions into terms with the word tagger.

#include "SaylarkCore/extract/TopicTokens.hpp"

#include "SaylarkCore/base/Hashing.hpp"
#include "SaylarkCore/extract/TopicText.hpp"
#include "SaylarkCore/platform/WordTagger.hpp"

#include <tbb/blocked_range.h>
#include <tbb/enumerable_thread_specific.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_reduce.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <array>
#include <thread>

namespace saylark::TopicEngine {

std::unique_ptr<WordTagging> makeWordTagger() { return std::make_unique<WordTagger>(); }

bool isContentWord(const std::string& term, bool isName) {
    const CharacterCount count = countCharacters(term);
    if (count.letters < (isName ? 2u : 3u)) return false;
    if (static_cast<double>(count.letters) / static_cast<double>(std::max<std::size_t>(count.characters, 1)) < 0.7)
        return false;
    if (count.characters > 30) return false;
    if (count.characters > 3 && count.distinct <= 2) return false;
    static constexpr std::array<std::string_view, 5> kLaughter = {"haha", "jaja", "hehe", "lol", "lmao"};
    for (std::string_view prefix : kLaughter)
        if (term.starts_with(prefix)) return false;
    return true;
}

bool tagWords(const TaggedWord& word, std::string_view text, const StopWords& stopWords, SessionTokens& tokens,
              std::vector<std::string>& messageTerms) {
    if (word.begin > text.size()) return true;
    const std::string_view written = text.substr(word.begin, word.length);
    const bool isName = word.nameType != NameType::none;
    if (!isName && word.lexicalClass != LexicalClass::noun && word.lexicalClass != LexicalClass::verb &&
        word.lexicalClass != LexicalClass::adjective)
        return true;
    const std::string lowerWord = normalizedLowercase(written);
    std::string term = isName || word.lemma.empty() ? lowerWord : normalizedLowercase(word.lemma);
    if (!isContentWord(term, isName) || isStopWord(stopWords, term) || isStopWord(stopWords, lowerWord)) return true;
    ++tokens.counts[term];
    ++tokens.surface[term][isName ? std::string(written) : lowerWord];
    if (isName || word.lexicalClass == LexicalClass::noun) ++tokens.nouny[term];
    messageTerms.push_back(std::move(term));
    return true;
}

namespace {

// Messages a worker tokenises at a time: a longer session is split into runs
// of about this many, spread over the workers.
constexpr std::int64_t kMessagesPerRun = 256;

// The messages of a session that exist: its bounds come from stored data.
std::pair<std::int64_t, std::int64_t> messageRange(const Session& session, const std::vector<Message>& messages) {
    const std::int64_t first = std::max<std::int64_t>(session.first, 0);
    const std::int64_t last = std::min<std::int64_t>(session.last, static_cast<std::int64_t>(messages.size()) - 1);
    return {first, std::max(first, last + 1)};
}

// Adds the terms of messages [begin, end) to `tokens`.
void addMessageTerms(std::int64_t begin, std::int64_t end, const std::vector<Message>& messages, WordTagging& tagger,
                     std::string_view languageCode, const StopWords& stopWords, SessionTokens& tokens) {
    std::vector<std::string> terms;
    std::string unlinked;  // the text of a message with links, without them
    for (std::int64_t index = begin; index < end; ++index) {
        const Message& message = messages[static_cast<std::size_t>(index)];
        if (message.kind == MessageKind::system || message.unsent || message.text.empty()) continue;
        std::string_view text = message.text;
        if (message.flags.contains(MessageFlags::link)) text = unlinked = withoutLinks(message.text);
        tagger.setLanguage(languageCode);
        terms.clear();
        tagger.enumerateWords(text,
                              [&](const TaggedWord& word) { return tagWords(word, text, stopWords, tokens, terms); });
        if (!terms.empty()) tokens.perMessage.emplace(index, std::move(terms));
    }
}

// Adds the counts of `from` to those of `into`, taking over the entries
// `into` lacks.
template <class Map, class Add>
void mergeCounts(Map& into, Map& from, Add add) {
    into.merge(from);  // moves the keys `into` lacks; the shared ones stay behind
    for (auto& [key, value] : from) add(into.find(key)->second, value);
}

void addInts(int& into, int from) { into += from; }

// Sums the statistics of two runs of messages of one session (every entry is
// a count or a message's own terms, so the sum does not depend on the order
// the runs were made or summed in).
void addTokens(SessionTokens& into, SessionTokens& from) {
    mergeCounts(into.counts, from.counts, addInts);
    mergeCounts(into.surface, from.surface,
                [](std::map<std::string, int>& a, std::map<std::string, int>& b) { mergeCounts(a, b, addInts); });
    mergeCounts(into.nouny, from.nouny, addInts);
    into.perMessage.merge(from.perMessage);  // the runs hold different messages
}

// What every run of messages reads.
struct Job {
    const std::vector<Message>& messages;
    std::string_view languageCode;
    const StopWords& stopWords;
    std::function<WordTagging&()> tagger;  // the calling worker's
};

// The summed statistics of the runs of one session a worker has taken; the
// workers' sums are summed as they finish, so a long session is never held
// as all its runs at once.
struct Runs {
    const Job& job;
    SessionTokens tokens;

    explicit Runs(const Job& j) : job(j) {}
    Runs(const Runs& other, tbb::split) : job(other.job) {}
    void operator()(const tbb::blocked_range<std::int64_t>& range) {
        addMessageTerms(range.begin(), range.end(), job.messages, job.tagger(), job.languageCode, job.stopWords, tokens);
    }
    void join(Runs& other) { addTokens(tokens, other.tokens); }
};

}  // namespace

SessionTokens sessionTokens(const Session& session, const std::vector<Message>& messages, WordTagging& tagger,
                            std::string_view languageCode, const StopWords& stopWords) {
    SessionTokens tokens;
    const auto [begin, end] = messageRange(session, messages);
    addMessageTerms(begin, end, messages, tagger, languageCode, stopWords, tokens);
    return tokens;
}

int tokenizingWorkers() {
    const unsigned processors = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp<unsigned>(processors, 1, 8));
}

std::vector<SessionTokens> tokenizeSessions(const std::vector<Message>& messages, const std::vector<Session>& sessions,
                                            std::string_view languageCode, const StopWords& stopWords,
                                            const TaggerFactory& makeTagger) {
    std::vector<SessionTokens> result(sessions.size());
    if (sessions.empty()) return result;
    TaggerFactory factory = makeTagger;
    if (!factory) {
        auto shared = WordTagger::makeSharedAnalyses();
        factory = [shared] { return std::make_unique<WordTagger>(WordTagger::DataFolders::system(), shared); };
    }
    // A tagger for each worker, made when it takes its first run.
    tbb::enumerable_thread_specific<std::unique_ptr<WordTagging>> taggers;
    const Job job{messages, languageCode, stopWords, [&]() -> WordTagging& {
                      std::unique_ptr<WordTagging>& mine = taggers.local();
                      if (!mine) mine = factory();
                      return *mine;
                  }};
    tbb::task_arena workers(tokenizingWorkers());
    workers.execute([&] {
        tbb::parallel_for(std::size_t{0}, sessions.size(), [&](std::size_t s) {
            const auto [begin, end] = messageRange(sessions[s], messages);
            Runs runs(job);
            tbb::parallel_reduce(tbb::blocked_range<std::int64_t>(begin, end, kMessagesPerRun), runs);
            result[s] = std::move(runs.tokens);
        });
    });
    return result;
}

}  // namespace saylark::TopicEngine

std::size_t std::hash<saylark::TopicEngine::SessionTokens>::operator()(const saylark::TopicEngine::SessionTokens& v) const {
    std::size_t seed = 0;
    for (const auto& [term, count] : v.counts) saylark::hashCombine(seed, saylark::hashAll(term, count));
    for (const auto& [term, forms] : v.surface)
        for (const auto& [form, count] : forms) saylark::hashCombine(seed, saylark::hashAll(term, form, count));
    for (const auto& [term, count] : v.nouny) saylark::hashCombine(seed, saylark::hashAll(term, count));
    for (const auto& [index, terms] : v.perMessage) saylark::hashCombine(seed, saylark::hashAll(index, terms));
    return seed;
}
