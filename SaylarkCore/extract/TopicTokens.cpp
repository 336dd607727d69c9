// Tokenising sessions into terms with the word tagger.

#include "SaylarkCore/extract/TopicTokens.hpp"

#include "SaylarkCore/archive/Hashing.hpp"
#include "SaylarkCore/extract/TopicText.hpp"
#include "SaylarkCore/platform/WordTagger.hpp"

#include <tbb/parallel_for.h>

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
    const std::string lowerWord = normalizedLowercase(written);
    std::string term;
    if (isName) {
        term = lowerWord;
    } else {
        if (word.lexicalClass != LexicalClass::noun && word.lexicalClass != LexicalClass::verb &&
            word.lexicalClass != LexicalClass::adjective)
            return true;
        term = word.lemma.empty() ? lowerWord : normalizedLowercase(word.lemma);
    }
    if (!isContentWord(term, isName) || isStopWord(stopWords, term) || isStopWord(stopWords, lowerWord)) return true;
    messageTerms.push_back(term);
    ++tokens.counts[term];
    ++tokens.surface[term][isName ? std::string(written) : lowerWord];
    if (isName || word.lexicalClass == LexicalClass::noun) ++tokens.nouny[term];
    return true;
}

SessionTokens sessionTokens(const Session& session, const std::vector<Message>& messages, WordTagging& tagger,
                            std::string_view languageCode, const StopWords& stopWords) {
    SessionTokens tokens;
    // A session's bounds come from stored data; read only the messages that exist.
    const std::int64_t first = std::max<std::int64_t>(session.first, 0);
    const std::int64_t last = std::min<std::int64_t>(session.last, static_cast<std::int64_t>(messages.size()) - 1);
    std::vector<std::string> terms;
    for (std::int64_t index = first; index <= last; ++index) {
        const Message& message = messages[static_cast<std::size_t>(index)];
        if (message.kind == MessageKind::system || message.unsent || message.text.empty()) continue;
        const std::string text =
            message.flags.contains(MessageFlags::link) ? withoutLinks(message.text) : message.text;
        tagger.setLanguage(languageCode);
        terms.clear();
        tagger.enumerateWords(text, [&](const TaggedWord& word) {
            return tagWords(word, text, stopWords, tokens, terms);
        });
        if (!terms.empty()) tokens.perMessage.emplace(index, terms);
    }
    return tokens;
}

int tokenizingWorkers() {
    const unsigned processors = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp<unsigned>(processors, 1, 8));
}

std::vector<SessionTokens> tokenizeSessions(const std::vector<Message>& messages,
                                            const std::vector<Session>& sessions, std::string_view languageCode,
                                            const StopWords& stopWords, const TaggerFactory& makeTagger) {
    std::vector<SessionTokens> result(sessions.size());
    if (sessions.empty()) return result;
    const std::size_t workers = static_cast<std::size_t>(tokenizingWorkers());
    const std::size_t chunk = (sessions.size() + workers - 1) / workers;
    TaggerFactory factory = makeTagger;
    if (!factory) {
        auto shared = WordTagger::makeSharedAnalyses();
        factory = [shared] { return std::make_unique<WordTagger>(WordTagger::DataFolders::system(), shared); };
    }
    tbb::parallel_for(std::size_t{0}, workers, [&](std::size_t worker) {
        const std::size_t begin = worker * chunk;
        const std::size_t end = std::min(begin + chunk, sessions.size());
        if (begin >= end) return;
        const std::unique_ptr<WordTagging> tagger = factory();
        for (std::size_t s = begin; s < end; ++s)
            result[s] = sessionTokens(sessions[s], messages, *tagger, languageCode, stopWords);
    });
    return result;
}

}  // namespace saylark::TopicEngine

std::size_t std::hash<saylark::TopicEngine::SessionTokens>::operator()(
    const saylark::TopicEngine::SessionTokens& v) const {
    std::size_t seed = 0;
    for (const auto& [term, count] : v.counts) saylark::hashCombine(seed, saylark::hashAll(term, count));
    for (const auto& [term, forms] : v.surface)
        for (const auto& [form, count] : forms) saylark::hashCombine(seed, saylark::hashAll(term, form, count));
    for (const auto& [term, count] : v.nouny) saylark::hashCombine(seed, saylark::hashAll(term, count));
    for (const auto& [index, terms] : v.perMessage) saylark::hashCombine(seed, saylark::hashAll(index, terms));
    return seed;
}
