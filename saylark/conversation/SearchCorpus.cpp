// oneTBB's headers come first: after Qt's, its `emit` keyword would stand
// for nothing inside them.
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include "conversation/SearchCorpus.hpp"

#include <string.h>

#include <algorithm>

#include "SaylarkCore/platform/LargeBuffers.hpp"
#include "conversation/TextFolding.hpp"

namespace saylark::app {
namespace {

// Compares raw bytes, so word must have gone through the same folding as the text. An empty word
// is found in every text.
bool holds(std::string_view text, const std::string& word) {
    return ::memmem(text.data(), text.size(), word.data(), word.size()) != nullptr;
}

}  // namespace

FoldedTexts FoldedTexts::ofEach(std::size_t count, const std::function<std::string(std::size_t)>& text) {
    // Runs of texts, each made into a buffer of its own on whichever core is
    // free, then copied one after another into the whole.
    constexpr std::size_t kRun = 4096;
    struct Run {
        std::string buffer;
        std::vector<std::size_t> ends;  // of each text, its '\0' included
    };
    // Rounded up so that a last, shorter run gets its place: 4096 texts make one run, 4097 make
    // two, and none make no run at all.
    std::vector<Run> runs((count + kRun - 1) / kRun);
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, runs.size()), [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t k = r.begin(); k != r.end(); ++k) {
            Run& run = runs[k];
            // Only the last run ends early: with 4097 texts, run 1 covers index 4096 alone.
            const std::size_t last = std::min(count, (k + 1) * kRun);
            run.ends.reserve(last - k * kRun);
            for (std::size_t i = k * kRun; i < last; ++i) {
                run.buffer += text(i);
                run.buffer.push_back('\0');
                // Counted from the start of this run's own buffer, since the length of the runs
                // before it is not known while they are made side by side.
                run.ends.push_back(run.buffer.size());
            }
        }
    });
    std::size_t bytes = 0;
    for (const Run& run : runs) bytes += run.buffer.size();
    FoldedTexts out;
    // One entry more than there are texts: starts_ already holds the 0 of the first text, and each
    // text adds the place where it ends.
    LargeBuffers::reserveToFill(out.starts_, count + 1);
    out.buffer_.reserve(bytes);
    LargeBuffers::populate(out.buffer_.data(), bytes);
    for (Run& run : runs) {
        // Shifts the run's ends to their place in the whole: ends 3 and 7 of a run joined at byte
        // 10 become 13 and 17. The runs must be joined in order, or the starts would no longer
        // ascend.
        const std::size_t base = out.buffer_.size();
        out.buffer_.append(run.buffer);
        for (std::size_t end : run.ends) out.starts_.push_back(base + end);
        run = Run();
    }
    return out;
}

// The byte count has to include one '\0' for each text.
void FoldedTexts::reserve(std::size_t texts, std::size_t bytes) {
    LargeBuffers::reserveToFill(starts_, texts + 1);
    buffer_.reserve(bytes);
}

void FoldedTexts::append(std::string_view text) {
    LargeBuffers::populateAhead(buffer_.data(), buffer_.capacity(), buffer_.size(), buffer_.size() + text.size() + 1);
    buffer_.append(text);
    buffer_.push_back('\0');
    // The end of this text is also the start of the next, which keeps starts_ one entry longer
    // than the number of texts.
    starts_.push_back(buffer_.size());
}

// Finds the first start past the offset by binary search; the text before it holds the byte. With
// starts 0, 4 and 9, offset 5 gives text 1, and offset 3, the '\0' of text 0, gives text 0.
std::size_t FoldedTexts::textAt(std::size_t offset, std::size_t from) const {
    const auto after = std::upper_bound(starts_.begin() + static_cast<std::ptrdiff_t>(from) + 1, starts_.end(), offset);
    return static_cast<std::size_t>(after - starts_.begin()) - 1;
}

SearchCorpus::SearchCorpus(FoldedTexts folded, std::vector<Entry> entries,
                           std::shared_ptr<const Collections> collections)
    : folded_(std::move(folded)), entries_(std::move(entries)), collections_(std::move(collections)) {}

// Folding comes before the split, so a no-break space, which compatibility decomposition turns
// into a plain one, parts words too. Empty pieces between neighbouring spaces are dropped, and a
// blank query gives no words.
std::vector<std::string> SearchCorpus::words(const QString& query) {
    const std::string folded = foldedForSearch(query.trimmed().toStdString());
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= folded.size()) {
        const std::size_t end = std::min(folded.find(' ', start), folded.size());
        if (end > start) out.push_back(folded.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// A position past the end of either list is refused, so callers may index the texts once this has
// returned true.
bool SearchCorpus::wanted(std::size_t i, Who who) const {
    if (i >= entries_.size() || i >= folded_.size()) return false;
    const Entry& e = entries_[i];
    return !e.system && !(who == Who::me && !e.fromMe) && !(who == Who::them && e.fromMe);
}

// Needs at least one word, since the longest is dereferenced; search answers an empty list of
// words without coming here.
void SearchCorpus::scanRange(std::size_t from, std::size_t to, const std::vector<std::string>& words, Who who,
                             std::vector<std::int64_t>& hits) const {
    // The buffer is searched for the longest word, the likeliest to be rare;
    // each text found is then tested for the other words.
    const auto lead = std::max_element(words.begin(), words.end(),
                                       [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
    const char* buffer = folded_.data();
    std::size_t at = folded_.start(from);
    const std::size_t end = folded_.start(to);
    std::size_t text = from;
    while (at < end) {
        const void* found = ::memmem(buffer + at, end - at, lead->data(), lead->size());
        if (!found) break;
        const auto offset = static_cast<std::size_t>(static_cast<const char*>(found) - buffer);
        // Matches are found in ascending order, so the lookup can start at the text of the
        // previous one.
        text = folded_.textAt(offset, text);
        const std::size_t textEnd = folded_.start(text + 1) - 1;  // its '\0'
        if (offset + lead->size() > textEnd) {                    // across the end of the text
            at = offset + 1;
            continue;
        }
        // Goes on after this text whether or not it becomes a hit, so a text with several matches
        // is reported once.
        at = textEnd + 1;
        if (!wanted(text, who)) continue;
        const std::string_view textOf = folded_[text];
        // The longest word is recognised by its address and not searched again, as the match just
        // found proves it.
        if (std::all_of(words.begin(), words.end(),
                        [&](const std::string& w) { return &w == &*lead || holds(textOf, w); }))
            hits.push_back(static_cast<std::int64_t>(text));
    }
}

SearchCorpus::Answer SearchCorpus::search(const std::vector<std::string>& words, Who who,
                                          std::optional<Collection> collection, std::size_t limit,
                                          const std::atomic_bool* cancelled) const {
    constexpr std::size_t kCheckEvery = 4096;
    const auto stop = [cancelled] { return cancelled && cancelled->load(std::memory_order_relaxed); };
    Answer answer;
    answer.ids.reserve(std::min<std::size_t>(limit, 4096));
    // Counts every hit but keeps ids only up to the limit, so total can be larger than the number
    // of ids.
    const auto take = [&](std::int64_t i) {
        ++answer.total;
        if (answer.ids.size() < limit) answer.ids.push_back(i);
    };

    // A collection's members lie scattered over the buffer, and without words there is nothing to
    // look for, so both cases test candidates one by one. Everything else goes to the scan of the
    // whole buffer below.
    if (collection || words.empty()) {
        const std::vector<std::int64_t>* members = nullptr;
        if (collection) {
            if (!collections_) return answer;
            const auto it = collections_->find(*collection);
            if (it == collections_->end()) return answer;
            members = &it->second;
        }
        const std::size_t count = members ? members->size() : folded_.size();
        // Newest first: walk the candidates from the end.
        for (std::size_t k = count; k-- > 0;) {
            // count - k is the number of candidates reached, this one included, so the flag is
            // read at the 4096th, the 8192nd and so on.
            if ((count - k) % kCheckEvery == 0 && stop()) break;
            const std::int64_t i = members ? (*members)[k] : static_cast<std::int64_t>(k);
            // Tested before the text is read: a member that is negative or past the end is skipped
            // instead of indexing outside the lists.
            if (i < 0 || !wanted(static_cast<std::size_t>(i), who)) continue;
            if (!words.empty()) {
                const std::string_view text = folded_[static_cast<std::size_t>(i)];
                if (!std::all_of(words.begin(), words.end(), [&](const std::string& w) { return holds(text, w); }))
                    continue;
            }
            take(i);
        }
        return answer;
    }

    // Newest first: the buffer in pieces from its end, each piece scanned
    // forwards and its hits taken backwards.
    std::vector<std::int64_t> hits;
    const std::size_t count = std::min(folded_.size(), entries_.size());
    for (std::size_t to = count; to > 0;) {
        if (to != count && stop()) break;
        // With 10000 texts the pieces are [5904, 10000), [1808, 5904) and [0, 1808). The flag is
        // read between pieces, so the newest piece is scanned even when the search is already
        // cancelled.
        const std::size_t from = to > kCheckEvery ? to - kCheckEvery : 0;
        hits.clear();
        scanRange(from, to, words, who, hits);
        for (auto it = hits.rbegin(); it != hits.rend(); ++it) take(*it);
        to = from;
    }
    return answer;
}

}  // namespace saylark::app
