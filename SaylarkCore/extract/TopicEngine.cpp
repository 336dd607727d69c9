// The topic engine's run, and the naming of its clusters.

#include "SaylarkCore/extract/TopicEngine.hpp"

#include "SaylarkCore/extract/TopicClustering.hpp"
#include "SaylarkCore/extract/TopicStopWords.hpp"
#include "SaylarkCore/extract/TopicText.hpp"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_reduce.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string_view>
#include <unordered_set>
#include <utility>

namespace saylark::TopicEngine {
namespace {

// Words too common in chat to name a topic on their own.
const std::unordered_set<std::string>& genericTitleWords() {
    static const std::unordered_set<std::string> words = {
        "email",    "number",    "phone",    "call",      "text",     "message",    "picture",  "photo",
        "video",    "link",      "list",     "plan",      "week",     "month",      "year",     "place",
        "thing",    "stuff",     "lot",      "minute",    "hour",     "monday",     "tuesday",  "wednesday",
        "thursday", "friday",    "saturday", "sunday",    "tonight",  "today",      "tomorrow", "morning",
        "night",    "afternoon", "evening",  "something", "anything", "everything", "someone",  "anyone"};
    return words;
}

// Matches exactly, so a term has to arrive in the lower-case form of the list.
bool isGeneric(const std::string& term) { return genericTitleWords().count(term) != 0; }

// The views refer to string literals, which live as long as the program, so the table owns no
// text.
struct SymbolRow {
    std::string_view symbol;
    std::unordered_set<std::string_view> keywords;
};

// The symbols a topic may take, each with the words that call for it; earlier
// rows win ties.
const std::vector<SymbolRow>& symbolTable() {
    // A word may stand in several rows, as "rent" does under house and money, and then counts for
    // each. Reordering the rows changes which symbol wins a tie.
    static const std::vector<SymbolRow> rows = {
        {"fork.knife", {"dinner",      "lunch", "breakfast", "brunch", "food",   "eat",    "restaurant", "pizza",
                        "sushi",       "taco",  "cook",      "recipe", "coffee", "drink",  "bar",        "menu",
                        "reservation", "table", "chef",      "wine",   "beer",   "burger", "dessert"}},
        {"airplane",
         {"flight", "trip", "travel", "airport", "hotel", "vacation", "passport", "beach", "itinerary", "booking",
          "airbnb", "luggage", "visa", "boarding", "plane", "layover", "resort", "cruise"}},
        {"house",
         {"apartment", "house", "home", "rent", "lease", "landlord", "move", "moving", "furniture", "couch", "kitchen",
          "bedroom", "realtor", "mortgage", "roommate", "tour", "deposit", "neighborhood", "paint"}},
        {"briefcase",
         {"work", "job", "meeting", "boss", "office", "project", "client", "deadline", "interview", "presentation",
          "team", "contract", "launch", "deck", "manager", "salary", "promotion", "pitch", "investor"}},
        {"dollarsign.circle",
         {"money", "pay", "venmo", "bill", "split", "owe", "cost", "price", "budget", "bank", "cash", "zelle", "paypal",
          "rent", "loan", "card", "refund", "tax", "taxes"}},
        {"heart", {"love", "miss", "babe", "anniversary", "kiss", "date", "valentine", "feelings", "relationship"}},
        {"figure.2.and.child.holdinghands",
         {"mom", "dad", "family", "sister", "brother", "kid", "kids", "parent", "grandma", "grandpa", "son", "daughter",
          "aunt", "uncle", "cousin", "baby", "niece", "nephew"}},
        {"cross.case",
         {"doctor", "dentist", "appointment", "sick", "health", "hospital", "medicine", "pharmacy", "test", "therapy",
          "flu", "fever", "surgery", "checkup", "prescription", "insurance", "clinic"}},
        {"car",
         {"car", "drive", "uber", "lyft", "traffic", "parking", "mechanic", "repair", "tire", "oil", "gas", "brake",
          "engine", "garage", "dealership", "insurance"}},
        {"gift",
         {"birthday", "party", "gift", "present", "celebration", "cake", "surprise", "wedding", "invite", "guest",
          "balloon", "candle", "shower"}},
        {"pawprint", {"dog", "cat", "puppy", "kitten", "vet", "pet", "leash", "groomer", "bark", "treat", "walk"}},
        {"sportscourt",
         {"game", "football", "basketball", "soccer", "baseball", "score", "fantasy", "draft", "playoff", "league",
          "match", "season", "coach", "quarterback", "trade", "lineup", "touchdown"}},
        {"figure.run",
         {"gym", "workout", "run", "running", "yoga", "lift", "marathon", "training", "fitness", "protein"}},
        {"music.note",
         {"concert", "music", "song", "album", "ticket", "band", "playlist", "festival", "tour", "venue", "stage"}},
        {"film", {"movie", "netflix", "show", "episode", "season", "watch", "theater", "series", "trailer", "film"}},
        {"cart",
         {"shopping", "amazon", "order", "package", "delivery", "store", "buy", "groceries", "grocery", "target",
          "costco"}},
        {"graduationcap",
         {"school", "class", "exam", "homework", "college", "teacher", "study", "semester", "professor", "grade"}},
        {"iphone", {"phone", "laptop", "computer", "app", "wifi", "charger", "iphone", "update", "screen", "password"}},
        {"cloud.sun", {"weather", "rain", "snow", "storm", "forecast", "sunny", "cold", "heat"}},
        {"calendar", {"plan", "schedule", "weekend", "calendar", "friday", "saturday", "sunday", "monday", "pickup"}},
    };
    return rows;
}

constexpr std::string_view kEverydayTitle = "Everyday chat";
constexpr std::string_view kEverydaySymbol = "bubble.left.and.bubble.right";

// Whether a message has text a reader can be shown.
bool isReadable(const Message& message) {
    // Used both when scoring headlines and when falling back to a first message, so a system,
    // unsent or empty message becomes a headline by neither way.
    return message.kind != MessageKind::system && !message.unsent && !message.text.empty();
}

// The first `limit` terms' display forms.
std::vector<std::string> displayForms(const std::vector<std::string>& terms, std::size_t limit,
                                      const SurfaceTable& surface) {
    std::vector<std::string> forms;
    for (std::size_t i = 0; i < terms.size() && i < limit; ++i) forms.push_back(displayForm(terms[i], surface));
    return forms;
}

// The session's three weightiest vocabulary terms, as shown.
std::vector<std::string> sessionKeywords(const SessionTokens& tokens, const Vocabulary& vocabulary,
                                         const SurfaceTable& surface) {
    std::vector<std::pair<std::string, float>> candidates;
    for (const auto& [term, count] : tokens.counts) {
        if (auto weighted = termWeight(term, count, vocabulary.index, tokens.nouny, vocabulary.inverseDocumentFrequency))
            candidates.push_back(std::move(*weighted));
    }
    // Equal weights are ordered by the term itself, so the three chosen do not depend on the order
    // in which the counts were visited.
    std::sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    std::vector<std::string> keywords;
    for (std::size_t i = 0; i < candidates.size() && i < 3; ++i)
        keywords.push_back(displayForm(candidates[i].first, surface));
    return keywords;
}

// The session numbers are used as indices unchecked, so they must be valid for the given sessions.
std::int64_t messageCount(const std::vector<std::int64_t>& members, const std::vector<Session>& sessions) {
    std::int64_t count = 0;
    for (const std::int64_t s : members) count += sessions[static_cast<std::size_t>(s)].messageCount();
    return count;
}

// Everything the naming of clusters reads from the earlier stages.
struct NamingInput {
    // Holds references only; what they refer to must outlive the naming, as the locals of topics
    // do.
    const std::vector<SessionTokens>& tokens;
    const Vocabulary& vocabulary;
    const SurfaceTable& surface;
    const TermCounts& nouny;
};

// Turns clusters of document indices into outlines that list session numbers. Term counts are
// gathered for all groups before any is named, because a term's rank depends on how often it
// occurs in the other groups too.
std::vector<TopicOutline> outlines(const std::vector<Cluster>& clusters, const std::vector<Doc>& docs,
                                   std::vector<std::int64_t> everyday, const NamingInput& in) {
    // Every cluster's term counts, then the everyday ones, always last.
    std::vector<std::vector<std::int64_t>> members;
    for (const Cluster& cluster : clusters) {
        std::vector<std::int64_t> sessions;
        for (const std::int32_t d : cluster) sessions.push_back(docs[static_cast<std::size_t>(d)].session);
        // Puts the sessions in ascending order, since splitting and merging can leave a cluster's
        // documents in any order.
        std::sort(sessions.begin(), sessions.end());
        members.push_back(std::move(sessions));
    }
    std::sort(everyday.begin(), everyday.end());
    std::vector<TermCounts> countList;
    for (const auto& sessions : members) countList.push_back(clusterCounts(sessions, in.tokens, in.vocabulary.index));
    // Added even when there are no everyday sessions, so the last entry can be relied on to be the
    // everyday one and the entries before it line up with members.
    countList.push_back(clusterCounts(everyday, in.tokens, in.vocabulary.index));

    // Terms are totalled over the groups' own counts, so each term that rankTerms looks up for a
    // group is found here.
    TermCounts totals;
    double all = 0;
    for (const TermCounts& counts : countList) {
        for (const auto& [term, count] : counts) {
            totals[term] += count;
            all += count;
        }
    }
    // The mean number of counted terms per group, the everyday group included even when empty.
    // Three clusters with 300, 200 and 100 terms and no everyday sessions give 600 / 4 = 150.
    const double average = all / static_cast<double>(std::max<std::size_t>(countList.size(), 1));

    std::vector<TopicOutline> result;
    for (std::size_t c = 0; c < members.size(); ++c) {
        const std::vector<std::string> ranked = rankTerms(countList[c], totals, in.nouny, average);
        TopicOutline outline;
        // Titles are chosen from vocabulary terms and only then turned into display forms, because
        // the generic words and the noun counts are looked up by term. The keywords below skip the
        // generic filter, so a word barred from the title can still appear among them.
        outline.title = title(displayForms(titleTerms(ranked, in.nouny), 2, in.surface));
        outline.keywords = displayForms(ranked, 8, in.surface);
        outline.symbol = symbol(ranked);  // reads the first 15 terms
        // Moved out last for this cluster; its counts were taken earlier, so nothing below needs
        // the list again.
        outline.sessions = std::move(members[c]);
        result.push_back(std::move(outline));
    }
    // An outline for everyday chat is made only when sessions landed there. Its title and symbol
    // are fixed, and its flag lets topicOrder put it last.
    if (!everyday.empty()) {
        TopicOutline outline;
        outline.title = kEverydayTitle;
        outline.keywords = displayForms(rankTerms(countList.back(), totals, in.nouny, average), 8, in.surface);
        outline.symbol = kEverydaySymbol;
        outline.sessions = std::move(everyday);
        outline.isEveryday = true;
        result.push_back(std::move(outline));
    }
    return result;
}

void report(const std::function<void(double)>& progress, double fraction) {
    if (progress) progress(fraction);
}

}  // namespace

std::string displayForm(const std::string& term, const SurfaceTable& surface) {
    const auto entry = surface.find(term);
    // A term without recorded forms is shown as it is. Past this point there is at least one form,
    // so the pointer returned through below cannot be null.
    if (entry == surface.end() || entry->second.empty()) return term;
    // The map is in ascending string order, so a strictly greater count is
    // needed to replace the best so far.
    const std::string* best = nullptr;
    // With "Paris" and "paris" both counted 3 times, "Paris" comes first in the map and stays, as
    // an equal count does not replace it.
    int bestCount = 0;
    for (const auto& [form, count] : entry->second) {
        if (best == nullptr || count > bestCount) {
            best = &form;
            bestCount = count;
        }
    }
    return *best;
}

namespace {

// The best-scored message of a stretch of a session: the highest score, the
// earliest among equals.
struct Pick {
    // Empty while nothing has been scored; the score then means nothing and take ignores such a
    // pick.
    std::optional<std::int64_t> message;
    float score = 0;

    // The result is the same whichever way round two picks are combined, which is what lets
    // stretches scored by different workers be joined. On equal scores the lower message index
    // wins.
    void take(const Pick& other) {
        if (other.message && (!message || other.score > score || (other.score == score && *other.message < *message)))
            *this = other;
    }
};

// What scoring a session's messages reads.
struct Scoring {
    // References shared by all the workers, which only read through them.
    const std::vector<Message>& messages;
    const std::map<std::int64_t, std::vector<std::string>>& perMessage;
    const std::unordered_map<std::string, std::int32_t>& index;
    const std::vector<float>& inverseDocumentFrequency;
};

// The score of one message with terms, or nothing when its text is not a
// headline's length.
std::optional<float> headlineScore(const Message& message, const std::vector<std::string>& terms, const Scoring& in,
                                   std::vector<const std::string*>& distinct) {
    // The checks run from cheap to costly: flags first, then the byte length, and the character
    // count only for texts that might qualify.
    if (!isReadable(message)) return std::nullopt;
    // A character takes at least one byte: a shorter text is not counted.
    if (message.text.size() < 12) return std::nullopt;
    const std::size_t characters = characterLength(message.text);
    // Lengths of exactly 12 and 220 characters are still accepted.
    if (characters < 12 || characters > 220) return std::nullopt;
    // Each distinct term once, summed in ascending string order.
    distinct.clear();
    // Pointers are collected so that no term is copied. The vector comes from the caller and keeps
    // its capacity from message to message.
    for (const std::string& term : terms) distinct.push_back(&term);
    // Sorting brings equal terms together for unique, and also fixes the order of the sum: float
    // addition can round differently in another order.
    std::sort(distinct.begin(), distinct.end(), [](const std::string* a, const std::string* b) { return *a < *b; });
    distinct.erase(std::unique(distinct.begin(), distinct.end(),
                               [](const std::string* a, const std::string* b) { return *a == *b; }),
                   distinct.end());
    float sum = 0;
    for (const std::string* term : distinct) {
        // A term outside the vocabulary adds nothing to the sum, though it still counts in the
        // divisor below.
        const auto at = in.index.find(*term);
        if (at != in.index.end() && at->second >= 0 &&
            static_cast<std::size_t>(at->second) < in.inverseDocumentFrequency.size())
            sum += in.inverseDocumentFrequency[static_cast<std::size_t>(at->second)];
    }
    // The divisor uses all terms, repeats included, so long or repetitive messages do not win by
    // bulk. Three terms, two of them distinct with weights 2 and 4, give 6 / sqrt(4) = 3.
    float score = sum / std::sqrt(static_cast<float>(terms.size()) + 1.0f);
    // Short texts are marked down: a score of 3 becomes 2.4 at 29 characters and stays 3 at 30.
    if (characters < 30) score *= 0.8f;
    return score;
}

// The best-scored message with terms among messages [begin, end).
Pick bestScored(std::int64_t begin, std::int64_t end, const Scoring& in) {
    // The map is ordered by message index, so the search starts at the first entry not below begin
    // and stops at end; messages without an entry cost nothing. The scratch vector is local to the
    // call, so workers do not share it.
    Pick best;
    std::vector<const std::string*> distinct;
    for (auto it = in.perMessage.lower_bound(begin); it != in.perMessage.end() && it->first < end; ++it) {
        const auto score = headlineScore(in.messages[static_cast<std::size_t>(it->first)], it->second, in, distinct);
        if (score) best.take(Pick{it->first, *score});
    }
    return best;
}

// Messages one worker scores at a time in a long session.
constexpr std::int64_t kMessagesPerScoring = 2048;

}  // namespace

std::optional<std::int64_t> headline(const Session& session, const std::vector<Message>& messages,
                                     const std::map<std::int64_t, std::vector<std::string>>& perMessage,
                                     const std::unordered_map<std::string, std::int32_t>& index,
                                     const std::vector<float>& inverseDocumentFrequency) {
    const std::int64_t size = static_cast<std::int64_t>(messages.size());
    const std::int64_t first = std::max<std::int64_t>(session.first, 0);
    // The session's last message is inclusive, so one is added to get an end that is exclusive.
    // Both ends are clamped to the messages that exist, which keeps the indexing below in range.
    const std::int64_t end = std::min(session.last, size - 1) + 1;
    if (first >= end) return std::nullopt;

    // A message without terms scores 0, so only one with terms can be the
    // best; a long session's stretches are scored on all processors.
    const Scoring in{messages, perMessage, index, inverseDocumentFrequency};
    // A message is scored whole by one worker and the stretches are joined by comparison, not by
    // adding floats. The way the range is cut up therefore cannot change the headline. The empty
    // Pick is a neutral start because take ignores it.
    const Pick best = tbb::parallel_reduce(
        tbb::blocked_range<std::int64_t>(first, end, kMessagesPerScoring), Pick{},
        [&in](const tbb::blocked_range<std::int64_t>& r, Pick pick) {
            pick.take(bestScored(r.begin(), r.end(), in));
            return pick;
        },
        [](Pick a, const Pick& b) {
            a.take(b);
            return a;
        });
    // A best score of 0 means that no term of the message carried weight, so it is not preferred
    // to the fallback.
    if (best.message && best.score > 0) return best.message;
    // The fallback takes the earliest readable message of whatever length, so a session of very
    // short texts still gets a headline; nothing is returned only when none is readable.
    for (std::int64_t m = first; m < end; ++m)
        if (isReadable(messages[static_cast<std::size_t>(m)])) return m;
    return std::nullopt;
}

// Adds up the sessions' term counts, keeping vocabulary terms only, so that rare or excluded terms
// reach neither titles nor keywords. Session numbers outside the tokens are skipped.
TermCounts clusterCounts(const std::vector<std::int64_t>& sessions, const std::vector<SessionTokens>& tokens,
                         const std::unordered_map<std::string, std::int32_t>& index) {
    TermCounts counts;
    for (const std::int64_t s : sessions) {
        if (s < 0 || static_cast<std::size_t>(s) >= tokens.size()) continue;
        for (const auto& [term, count] : tokens[static_cast<std::size_t>(s)].counts)
            if (index.count(term) != 0) counts[term] += count;
    }
    return counts;
}

// A term scores by its share of this group, raised when it is rare in the conversation and lowered
// when it is not noun-like. With 10 of 100 terms, an average of 150 and a total of 10, the score
// is 0.1 * ln(16), about 0.277. If the term occurs 50 times overall it drops to 0.1 * ln(4), about
// 0.139, and without noun use to about 0.097.
std::vector<std::string> rankTerms(const TermCounts& counts, const TermCounts& conversationTotals,
                                   const TermCounts& conversationNouny, double averageClusterTotal) {
    double total = 0;
    for (const auto& entry : counts) total += entry.second;
    std::vector<std::pair<std::string, double>> scored;
    for (const auto& [term, count] : counts) {
        const auto g = conversationTotals.find(term);
        // A term missing from the totals counts as occurring once, which also keeps the division
        // below defined.
        const double global = g == conversationTotals.end() ? 1.0 : static_cast<double>(g->second);
        const auto n = conversationNouny.find(term);
        const double nounFactor = n != conversationNouny.end() && n->second > 0 ? 1.0 : 0.7;
        // The floor of 1 guards the division for a group without terms; adding 1 inside the
        // logarithm keeps it from going negative for terms more frequent than the average.
        const double score = (static_cast<double>(count) / std::max(total, 1.0)) *
                             std::log(averageClusterTotal / global + 1.0) * nounFactor;
        scored.emplace_back(term, score);
    }
    // Equal scores fall back to the term's own order, so titles and symbols come out the same on
    // each run.
    std::sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    std::vector<std::string> ranked;
    for (auto& entry : scored) ranked.push_back(std::move(entry.first));
    return ranked;
}

// Drops generic words and prefers noun-like terms, keeping the rank order in both lists.
std::vector<std::string> titleTerms(const std::vector<std::string>& ranked, const TermCounts& conversationNouny) {
    std::vector<std::string> nounLike;
    std::vector<std::string> anyKind;
    for (const std::string& term : ranked) {
        if (isGeneric(term)) continue;
        anyKind.push_back(term);
        const auto n = conversationNouny.find(term);
        if (n != conversationNouny.end() && n->second > 0) nounLike.push_back(term);
    }
    // A title takes two terms, so nouns are used alone only when there are at least two. With a
    // single noun the mixed list serves, and the noun keeps its place by rank there.
    return nounLike.size() > 1 ? nounLike : anyKind;
}

std::string title(const std::vector<std::string>& forms) {
    // Reached when the group has no terms, or none but generic ones.
    if (forms.empty()) return "Conversations";
    // Uppercase the first code point only; the full mapping may lengthen it.
    const std::string& head = forms.front();
    std::int32_t end = 0;
    UChar32 c = 0;
    // Moves end past the first code point, which may take several bytes: for a leading "é" in
    // composed form it becomes 2. An ill-formed start gives a negative c, and the text is then
    // left as it is.
    U8_NEXT(head.data(), end, static_cast<std::int32_t>(head.size()), c);
    std::string capitalised;
    if (c < 0) {
        capitalised = head;
    } else {
        icu::UnicodeString first(c);
        // The root locale keeps the result independent of the device's language; under Turkish
        // rules "i" would become a dotted capital. One letter may turn into more, as "ß" becomes
        // "SS", so the result is built anew instead of changed in place.
        first.toUpper(icu::Locale::getRoot());
        first.toUTF8String(capitalised);
        capitalised.append(head, static_cast<std::size_t>(end), std::string::npos);
    }
    if (forms.size() == 1) return capitalised;
    // Only the first word is capitalised: "pizza" and "hike" give "Pizza & hike". Forms after the
    // second are ignored.
    return capitalised + " & " + forms[1];
}

std::string symbol(const std::vector<std::string>& ranked) {
    // Stays the symbol when no row matches, since a row needs a score above 0 to replace it.
    std::string_view best = "text.bubble";
    double bestScore = 0;
    const std::size_t considered = std::min<std::size_t>(ranked.size(), 15);
    for (const SymbolRow& row : symbolTable()) {
        double score = 0;
        // A match counts by the inverse of its rank: hits at the first and third terms give 1 +
        // 1/3, a lone hit at the second gives 0.5. One strong term can so outweigh several weak
        // ones.
        for (std::size_t p = 0; p < considered; ++p)
            if (row.keywords.count(ranked[p]) != 0) score += 1.0 / static_cast<double>(p + 1);
        // The strict comparison leaves a tie to the earlier row: "rent" alone scores 1 for both
        // house and money, and house is kept.
        if (score > bestScore) {
            best = row.symbol;
            bestScore = score;
        }
    }
    return std::string(best);
}

// Puts everyday chat after the other topics and those by falling message count. Equal counts
// compare as neither before the other, which leaves their order to the stable sort in topics.
bool topicOrder(const TopicOutline& a, const TopicOutline& b, const std::vector<Session>& sessions) {
    if (a.isEveryday != b.isEveryday) return !a.isEveryday;
    return messageCount(a.sessions, sessions) > messageCount(b.sessions, sessions);
}

// Picks the first keyword that adds something to the title. Title and keyword go through the same
// normalisation before the search, and a keyword found inside a longer word counts as present:
// "art" is passed over for "Party".
std::optional<std::string> suffixKeyword(const std::vector<std::string>& keywords, const std::string& title) {
    const std::string lowered = normalizedLowercase(title);
    for (const std::string& keyword : keywords)
        if (lowered.find(normalizedLowercase(keyword)) == std::string::npos) return keyword;
    return std::nullopt;
}

// A topic's id is its position in the list, and that id is written into its sessions, so the
// outlines must already be in their final order.
std::vector<Topic> makeTopics(const std::vector<TopicOutline>& ordered, std::vector<Session>& sessions) {
    std::vector<Topic> result;
    std::set<std::string> titles;
    for (std::size_t p = 0; p < ordered.size(); ++p) {
        const TopicOutline& outline = ordered[p];
        Topic topic;
        topic.id = static_cast<std::int64_t>(p);
        topic.title = outline.title;
        // The first topic with a title keeps it plain, which by the order is the one with more
        // messages or an equal number. A later one gets a suffix: "Pizza & hike" with the further
        // keyword "trail" becomes "Pizza & hike · trail".
        if (titles.count(topic.title) != 0) {
            if (const auto suffix = suffixKeyword(outline.keywords, topic.title))
                topic.title += std::string(" \u00B7 ") + *suffix;
        }
        titles.insert(topic.title);
        topic.keywords = outline.keywords;
        topic.symbol = outline.symbol;
        topic.sessions = outline.sessions;
        topic.isEveryday = outline.isEveryday;
        topic.messageCount = messageCount(outline.sessions, sessions);
        // Without sessions there is no first one to read dates from, so both ends take the current
        // time.
        if (outline.sessions.empty()) {
            topic.start = topic.end = Date::now();
        } else {
            topic.start = sessions[static_cast<std::size_t>(outline.sessions.front())].start;
            // Only a starting value; the loop below widens the span to the earliest start and
            // latest end, so it does not depend on the sessions being in date order.
            topic.end = topic.start;
        }
        for (const std::int64_t s : outline.sessions) {
            Session& session = sessions[static_cast<std::size_t>(s)];
            session.topic = topic.id;
            topic.start = std::min(topic.start, session.start);
            topic.end = std::max(topic.end, session.end);
        }
        result.push_back(std::move(topic));
    }
    return result;
}

// Runs the stages in order: tokens, vocabulary, keywords and headlines per session, clusters,
// outlines, sorting and topics. The sessions are changed in place: they gain keywords and a
// headline first, and their topic id at the end.
std::vector<Topic> topics(const std::vector<Message>& messages, std::vector<Session>& sessions,
                          const std::optional<std::string>& language, const std::function<void(double)>& progress,
                          const TaggerFactory& makeTagger) {
    // Returns before any progress is reported, so a caller cannot wait for 1.0 when there are no
    // sessions.
    if (sessions.empty()) return {};
    const std::string languageCode = language.value_or("en");
    const StopWords& stops = stopWords(languageCode);
    // The tokens are looked up by session number from here on, so the sessions must not be
    // reordered during the run.
    const std::vector<SessionTokens> tokens = tokenizeSessions(messages, sessions, languageCode, stops, makeTagger);
    report(progress, 0.35);

    const Vocabulary vocabulary = makeVocabulary(tokens, sessions.size());
    const SurfaceTable surface = conversationSurface(tokens);
    const TermCounts nouny = conversationNouny(tokens);
    Documents documents = makeDocs(tokens, vocabulary);

    // Each session's keywords and headline read only its own tokens and
    // messages: the sessions are done on all processors.
    tbb::parallel_for(std::size_t{0}, sessions.size(), [&](std::size_t s) {
        sessions[s].keywords = sessionKeywords(tokens[s], vocabulary, surface);
        sessions[s].headline = headline(sessions[s], messages, tokens[s].perMessage, vocabulary.index,
                                        vocabulary.inverseDocumentFrequency);
    });
    report(progress, 0.55);

    // The everyday list comes from makeDocs and is added to by the clustering, so it is complete
    // only after this call. The call also reports 0.85 itself, which falls between the 0.55 above
    // and the final 1.0.
    const std::vector<Cluster> clusters =
        makeClusters(documents.docs, vocabulary.dimension(), sessions, documents.everyday, progress);

    std::vector<TopicOutline> ordered = outlines(clusters, documents.docs, std::move(documents.everyday),
                                                 NamingInput{tokens, vocabulary, surface, nouny});
    // Has to come before makeTopics, which takes ids from the positions and hands out plain titles
    // first come, first served. Being stable, the sort keeps topics of equal size in cluster
    // order.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [&sessions](const TopicOutline& a, const TopicOutline& b) { return topicOrder(a, b, sessions); });
    std::vector<Topic> result = makeTopics(ordered, sessions);
    report(progress, 1.0);
    return result;
}

}  // namespace saylark::TopicEngine
