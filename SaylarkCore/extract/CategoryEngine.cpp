/*
 * Sorts sessions into topics by the words their messages use. The words of a session are counted,
 * each area of a fixed table scores the counts with its own weights, and the best area takes the
 * session if its score is high enough; the remaining sessions share one everyday topic. Sessions
 * are scored in parallel, and grouping, ordering and numbering follow on the calling thread, so
 * the result does not depend on scheduling. A session's first and last are inclusive indexes into
 * the messages, and its id must be its index in the session list.
 */
#include "SaylarkCore/extract/CategoryEngine.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>
#include <utility>

#include <tbb/parallel_for.h>
#include <tbb/parallel_pipeline.h>
#include <tbb/task_arena.h>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "SaylarkCore/platform/TextUtilities.hpp"

namespace saylark::CategoryEngine {

namespace {

constexpr const char* kEverydayTitle = "Everyday chat";
constexpr const char* kEverydaySymbol = "bubble.left.and.bubble.right";

using WordCounts = std::unordered_map<std::string, int>;

// Messages whose words one worker counts at a time.
constexpr std::int64_t kMessagesPerRun = 2048;

// The words of a run of messages with their counts, in the order each first
// appears.
struct RunWords {
    std::deque<std::pair<std::string, int>> words;  // a deque: its strings stay where they are
    // The keys are views into the strings in `words`. Growing a vector would move those strings
    // and leave keys of short ones dangling. A copied RunWords would likewise have keys that point
    // into its source.
    std::unordered_map<std::string_view, std::size_t> position;

    void add(std::string&& word) {
        // The incoming word serves only for the lookup; the key stored further down is made from
        // the string that has settled in the deque.
        if (const auto it = position.find(word); it != position.end()) {
            ++words[it->second].second;
            return;
        }
        const std::size_t at = words.size();
        position.emplace(words.emplace_back(std::move(word), 1).first, at);
    }
};

// Counts the words of a lowercased text: longest runs of letters and U+0027.
// The lowercased text is well-formed UTF-8 (what is not is replaced on the
// way), so every word is a run of its bytes.
template <class Add>
void eachWord(const std::string& text, Add&& add) {
    // "Don't go2bed" gives "don't", "go" and "bed": digits, spaces and hyphens separate words,
    // while the apostrophe belongs to them.
    const std::string lower = Text::lowercased(text);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(lower.data());
    const auto length = static_cast<std::int32_t>(lower.size());
    std::int32_t start = 0;  // of the word under way
    for (std::int32_t i = 0; i < length;) {
        const std::int32_t at = i;
        // ASCII is handled without decoding. For other bytes U8_NEXT moves `i` past the whole
        // sequence and gives a negative value if it is ill-formed, which the test below treats as
        // a separator.
        UChar32 c = bytes[i];
        if (c < 0x80) ++i;
        else U8_NEXT(bytes, i, length, c);
        const bool inWord =
            c == 0x27 || (c < 0x80 ? (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') : c > 0 && u_isalpha(c));
        if (inWord) continue;
        // Two separators in a row leave nothing between them, and no empty word is reported.
        if (at > start) add(lower.substr(std::size_t(start), std::size_t(at - start)));
        start = i;
    }
    // A word that runs to the end of the text meets no separator, so it is reported here.
    if (length > start) add(lower.substr(std::size_t(start)));
}

double score(const Area& area, const WordCounts& counts) {
    double total = 0;
    for (const auto& [word, count] : counts)
        if (auto it = area.words.find(word); it != area.words.end())
            total += (std::log(double(count)) + 1) * it->second;
    return total;
}

// The words of the session's messages counted. The runs of a long session
// are counted on all processors and added in message order, each run's words
// in the order they first appear, so that the counts' table is built by the
// same insertions as when one thread counts every message (and scores sum
// its entries in the same order).
WordCounts sessionWords(const std::vector<Message>& messages, const Session& s) {
    WordCounts counts;
    const auto countRun = [&](std::int64_t begin, auto&& add) {
        // `last` is inclusive, hence the 1 added. Messages 0 to 4999 make runs starting at 0, 2048
        // and 4096, the last one cut off at 4999.
        const std::int64_t end = std::min(begin + kMessagesPerRun, s.last + 1);
        for (auto m = begin; m < end; ++m) {
            const Message& message = messages[std::size_t(m)];
            if (message.kind != MessageKind::system && !message.text.empty()) eachWord(message.text, add);
        }
    };
    // A session that fits into one run is counted directly, without a pipeline.
    if (s.messageCount() <= kMessagesPerRun) {
        countRun(s.first, [&](std::string&& word) { ++counts[std::move(word)]; });
        return counts;
    }
    std::int64_t next = s.first;
    const auto runs = [&](tbb::flow_control& control) {
        // The value returned after stop() is ignored by the pipeline. This stage is serial, so
        // `next` needs no lock.
        if (next > s.last) control.stop();
        return std::exchange(next, next + kMessagesPerRun);
    };
    const auto words = [&](std::int64_t begin) {
        RunWords run;
        countRun(begin, [&](std::string&& word) { run.add(std::move(word)); });
        return run;
    };
    // The one stage that touches `counts`; being serial and in order, it needs no lock and merges
    // the runs as they stand in the session.
    const auto add = [&](const RunWords& run) {
        for (const auto& [word, count] : run.words) counts[word] += count;
    };
    // The token limit bounds how many runs are in flight, and with them the finished word lists
    // that wait for an earlier run to be merged.
    tbb::parallel_pipeline(std::size_t(2 * tbb::this_task_arena::max_concurrency()),
                           tbb::make_filter<void, std::int64_t>(tbb::filter_mode::serial_in_order, runs) &
                               tbb::make_filter<std::int64_t, RunWords>(tbb::filter_mode::parallel, words) &
                               tbb::make_filter<RunWords, void>(tbb::filter_mode::serial_in_order, add));
    return counts;
}

// The area a session belongs to, or nothing for the catch-all.
std::optional<std::size_t> bestArea(const std::vector<Message>& messages, const Session& s) {
    const WordCounts counts = sessionWords(messages, s);
    const auto& table = areas();
    std::optional<std::size_t> best;
    // Starting at zero with a strict comparison, an area without a matching word is never chosen,
    // and of equal scores the area earlier in the table wins.
    double bestScore = 0;
    for (std::size_t a = 0; a < table.size(); ++a) {
        const double value = score(table[a], counts);
        if (value > bestScore) {
            best = a;
            bestScore = value;
        }
    }
    // Longer sessions need stronger evidence. In a session of 12 messages, "pizza" used twice
    // scores about 1.69 and is not enough, while three times scores about 2.10 and is. Below 10
    // messages a single use suffices.
    const double needed = s.messageCount() < 10 ? 1.0 : 2.0;
    if (best && bestScore >= needed) return best;
    return std::nullopt;
}

// `ids` must not be empty, since its first entry is read unconditionally; categorize skips empty
// groups.
Topic record(const std::vector<Session>& sessions, const std::vector<std::int64_t>& ids, std::string title,
             std::string symbol, bool everyday) {
    Topic t{.title = std::move(title), .symbol = std::move(symbol), .sessions = ids, .isEveryday = everyday};
    // Seeded from a real session, so that the minimum and maximum below do not start from a
    // default date.
    t.start = sessions[std::size_t(ids.front())].start;
    t.end = sessions[std::size_t(ids.front())].end;
    for (auto id : ids) {
        const Session& s = sessions[std::size_t(id)];
        t.messageCount += s.messageCount();
        t.start = std::min(t.start, s.start);
        t.end = std::max(t.end, s.end);
    }
    return t;
}

std::int64_t messageCount(const std::vector<Session>& sessions, const std::vector<std::int64_t>& ids) {
    std::int64_t total = 0;
    for (auto id : ids) total += sessions[std::size_t(id)].messageCount();
    return total;
}

}  // namespace

Area::Area(std::string title_, std::string symbol_, std::string_view list, double weight)
    : title(std::move(title_)), symbol(std::move(symbol_)) {
    // Each word of the list gets the same weight. Empty pieces, as doubled spaces would give, are
    // skipped.
    for (auto word : Text::split(list, ' '))
        if (!word.empty()) words.emplace(std::string(word), weight);
}

// Built on the first call; initialization of a local static is synchronized, which matters because
// the scoring workers call this concurrently. An area's position serves as its number in
// categorize and decides ties, so reordering the table can change results.
const std::vector<Area>& areas() {
    // Entries are compared with whole lowercased words, so they must be lowercase themselves.
    // Where a list spans several literals, each but the last ends in a space, or the words at the
    // join would fuse. A word may stand in several areas and then scores in each: "drinks" alone
    // ties Food & drinks with Going out & fun, and the former wins by position. At weight 0.6, one
    // plans word used once cannot carry even a short session, but two different ones reach 1.2.
    static const std::vector<Area> table{
        {"Plans & meetups", "calendar",
         "plan plans meet meeting pick pickup schedule weekend friday saturday sunday arrive ready leave leaving wait "
         "hang hangout visit available free busy reschedule cancel rain-check soon address directions",
         0.6},
        {"Food & drinks", "fork.knife",
         "dinner lunch breakfast brunch food eat eating ate restaurant pizza sushi taco tacos cook cooking recipe "
         "coffee drinks drink bar menu reservation reservations table chef wine beer burger dessert hungry snack "
         "grocery groceries order delivery doordash ubereats",
         1.0},
        {"Travel", "airplane",
         "flight flights trip travel traveling airport hotel vacation passport beach itinerary booking booked airbnb "
         "luggage visa boarding plane layover resort cruise tickets road-trip abroad",
         1.0},
        {"Home", "house",
         "apartment house home rent lease landlord move moving furniture couch kitchen bedroom realtor mortgage "
         "roommate tour deposit neighborhood paint cleaning laundry repair plumber",
         1.0},
        {"Work & business", "briefcase",
         "work job meeting boss office project client clients deadline interview presentation team contract launch "
         "deck manager salary promotion pitch investor investors business company startup email emails call calls",
         1.0},
        {"Money", "dollarsign.circle",
         "money pay paid venmo bill bills split owe owed cost costs price budget bank cash zelle paypal loan card "
         "refund tax taxes rent expensive cheap dollars bucks",
         1.0},
        {"Family", "figure.2.and.child.holdinghands",
         "mom dad family sister brother kid kids parent parents grandma grandpa son daughter aunt uncle cousin baby "
         "niece nephew mother father wife husband",
         1.0},
        {"Health", "cross.case",
         "doctor dentist appointment sick health hospital medicine meds pharmacy therapy flu fever surgery checkup "
         "prescription clinic pain headache tired sleep",
         1.0},
        {"Love & feelings", "heart",
         "love miss missed babe baby honey anniversary kiss feelings relationship heart sorry upset happy sad proud "
         "worried hurt feel",
         1.0},
        {"Going out & fun", "party.popper",
         "party concert club show festival movie movies netflix episode game games tickets music song album birthday "
         "celebration wedding drinks tonight fun",
         1.0},
        {"Sports & fitness", "figure.run",
         "gym workout run running yoga lift marathon training fitness football basketball soccer baseball score "
         "fantasy draft playoff league match coach",
         1.0},
        {"Shopping", "bag",
         "shopping amazon order package delivery store buy bought groceries target costco mall shoes dress shirt "
         "return returns sale",
         1.0},
        {"School", "graduationcap",
         "school class exam homework college teacher study semester professor grade grades campus test assignment", 1.0},
        {"Getting around", "car",
         "car drive driving uber lyft traffic parking mechanic tire oil gas brake engine garage bus train subway "
         "airport ride",
         1.0},
        {"Pets", "pawprint", "dog dogs cat cats puppy kitten vet pet leash groomer bark treats walk", 1.0},
        {"Tech", "iphone",
         "phone laptop computer app wifi charger iphone update screen password website code bug account", 1.0},
    };
    return table;
}

std::vector<Topic> categorize(const std::vector<Message>& messages, const std::vector<Session>& sessions) {
    const auto& table = areas();
    std::vector<std::vector<std::int64_t>> groups(table.size());
    std::vector<std::int64_t> everyday;
    std::vector<std::optional<std::size_t>> areaOf(sessions.size());
    // Each call writes just its own element of a vector sized beforehand, so no lock is needed.
    tbb::parallel_for(std::size_t(0), sessions.size(),
                      [&](std::size_t s) { areaOf[s] = bestArea(messages, sessions[s]); });
    // Walking the sessions in order keeps the ids in each group in session order, whichever worker
    // finished first.
    for (std::size_t s = 0; s < sessions.size(); ++s) {
        if (areaOf[s]) groups[*areaOf[s]].push_back(sessions[s].id);
        else everyday.push_back(sessions[s].id);
    }

    std::vector<std::size_t> order;
    for (std::size_t a = 0; a < table.size(); ++a)
        if (!groups[a].empty()) order.push_back(a);
    // Largest first; areas with equal counts keep their table order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
        // Compares messages, not sessions: an area with one session of 50 messages comes before
        // one with three sessions of 10.
        return messageCount(sessions, groups[x]) > messageCount(sessions, groups[y]);
    });

    std::vector<Topic> out;
    for (auto a : order) out.push_back(record(sessions, groups[a], table[a].title, table[a].symbol, false));
    // The everyday topic comes last however large it is, and is left out when no session fell to
    // it.
    if (!everyday.empty()) out.push_back(record(sessions, everyday, kEverydayTitle, kEverydaySymbol, true));
    // Numbered once the order is final, so a topic's id is its position in the result.
    for (std::size_t i = 0; i < out.size(); ++i) out[i].id = std::int64_t(i);
    return out;
}

}  // namespace saylark::CategoryEngine
