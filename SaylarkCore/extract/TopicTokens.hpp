#pragma once
// Tokenising for the topic engine: every session's accepted terms, counted,
// with their written forms, their noun-like uses and each message's terms.

#include "SaylarkCore/archive/Records.hpp"
#include "SaylarkCore/extract/TopicStopWords.hpp"
#include "SaylarkCore/platform/WordTagging.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace saylark::TopicEngine {

// The term statistics of one session. Ordered maps: their order is the
// ascending string order of the terms (UTF-8 in NFC sorts by code point).
struct SessionTokens {
    std::map<std::string, int> counts;                            // term -> occurrences
    std::map<std::string, std::map<std::string, int>> surface;    // term -> written form -> occurrences
    std::map<std::string, int> nouny;                             // term -> uses as a noun or a name
    std::map<std::int64_t, std::vector<std::string>> perMessage;  // message index -> its terms in order

    friend bool operator==(const SessionTokens&, const SessionTokens&) = default;
};

// Makes the tagger of one worker.
using TaggerFactory = std::function<std::unique_ptr<WordTagging>()>;

// The system's word tagger.
std::unique_ptr<WordTagging> makeWordTagger();

// Whether a term may describe a document: enough letters (3, or 2 for a
// name) making at least 70% of its characters, at most 30 characters, more
// than two distinct characters when longer than three, and no laughter.
bool isContentWord(const std::string& term, bool isName);

// The per-word step: records `word` of `text` into `tokens` and appends its
// term to `messageTerms` when it is accepted. Always returns true (go on).
bool tagWords(const TaggedWord& word, std::string_view text, const StopWords& stopWords, SessionTokens& tokens,
              std::vector<std::string>& messageTerms);

// The term statistics of one session, read with `tagger`.
SessionTokens sessionTokens(const Session& session, const std::vector<Message>& messages, WordTagging& tagger,
                            std::string_view languageCode, const StopWords& stopWords);

// One SessionTokens per session, in session order, the same as
// sessionTokens() of each with one tagger. Sessions, and runs of a few hundred
// messages of a long session, are spread over at most 8 workers, each with
// its own tagger made when it starts its first run (without a factory: the
// system's tagger, the workers sharing what their dictionaries answered); the
// runs of a session are summed as they finish.
std::vector<SessionTokens> tokenizeSessions(const std::vector<Message>& messages, const std::vector<Session>& sessions,
                                            std::string_view languageCode, const StopWords& stopWords,
                                            const TaggerFactory& makeTagger = {});

// How many workers tokenising uses: the processors, clamped to 1...8.
int tokenizingWorkers();

}  // namespace saylark::TopicEngine

template <>
struct std::hash<saylark::TopicEngine::SessionTokens> {
    std::size_t operator()(const saylark::TopicEngine::SessionTokens& v) const;
};
