#pragma once
// The topic engine's public run and its naming stage: every session gets its
// keywords and headline message, every cluster of sessions becomes a titled
// topic with keywords and a symbol, and the sessions that fit no cluster make
// the "Everyday chat" topic.

#include "SaylarkCore/archive/Records.hpp"
#include "SaylarkCore/extract/TopicTokens.hpp"
#include "SaylarkCore/extract/TopicVocabulary.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace saylark::TopicEngine {

// Runs the whole engine on one conversation. Writes `topic`, `keywords` and
// `headline` of every session and returns the topics, each at the position
// equal to its id. `language` defaults to English; `progress` (when given)
// hears 0.35, 0.55, 0.85 and 1.0 in that order on the caller's thread, and
// nothing when there are no sessions. Without a tagger factory the system's
// word tagger reads the text.
std::vector<Topic> topics(const std::vector<Message>& messages, std::vector<Session>& sessions,
                          const std::optional<std::string>& language = std::nullopt,
                          const std::function<void(double)>& progress = {}, const TaggerFactory& makeTagger = {});

// What the naming stage knows of a topic before it is placed.
struct TopicOutline {
    std::string title;
    std::vector<std::string> keywords;
    std::string symbol;
    std::vector<std::int64_t> sessions;  // ascending
    bool isEveryday = false;

    friend bool operator==(const TopicOutline&, const TopicOutline&) = default;
};

using TermCounts = std::map<std::string, int>;
using SurfaceTable = std::map<std::string, std::map<std::string, int>>;

// The written form of `term` used most often (the first in string order among
// equals); the term itself when none was recorded.
std::string displayForm(const std::string& term, const SurfaceTable& surface);

// The message of the session that best sums up its terms: the highest
// idf-weighted score among texts of 12 to 220 characters, else the first
// readable message; nothing when the session has no readable message.
std::optional<std::int64_t> headline(const Session& session, const std::vector<Message>& messages,
                                     const std::map<std::int64_t, std::vector<std::string>>& perMessage,
                                     const std::unordered_map<std::string, std::int32_t>& index,
                                     const std::vector<float>& inverseDocumentFrequency);

// The summed counts of the vocabulary terms of the given sessions.
TermCounts clusterCounts(const std::vector<std::int64_t>& sessions, const std::vector<SessionTokens>& tokens,
                         const std::unordered_map<std::string, std::int32_t>& index);

// The terms of one cluster, best first: frequent in the cluster, rare in the
// rest of the conversation, and preferably noun-like.
std::vector<std::string> rankTerms(const TermCounts& counts, const TermCounts& conversationTotals,
                                   const TermCounts& conversationNouny, double averageClusterTotal);

// The ranked terms that may name a topic.
std::vector<std::string> titleTerms(const std::vector<std::string>& ranked, const TermCounts& conversationNouny);

// "Conversations", "Dinner" or "Dinner & pizza" from up to two display forms.
std::string title(const std::vector<std::string>& forms);

// The symbol name of the table row that matches the first 15 ranked terms best,
// "text.bubble" when none matches.
std::string symbol(const std::vector<std::string>& ranked);

// Whether `a` goes before `b`: clusters before the everyday topic, then more
// messages first.
bool topicOrder(const TopicOutline& a, const TopicOutline& b, const std::vector<Session>& sessions);

// The first keyword the title does not already contain (caselessly).
std::optional<std::string> suffixKeyword(const std::vector<std::string>& keywords, const std::string& title);

// The topics of the ordered outlines, each titled apart from the earlier ones
// where a keyword allows; sets the `topic` of every session they hold.
std::vector<Topic> makeTopics(const std::vector<TopicOutline>& ordered, std::vector<Session>& sessions);

}  // namespace saylark::TopicEngine
