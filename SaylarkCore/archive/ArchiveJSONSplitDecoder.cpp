// Reading a long archive document on all cores. The message list is cut into
// runs at places that look like the seam between two messages; the seams in
// each run tell how many messages it holds, so that every run is read on a
// core of its own straight into its place in the one list. The runs are
// accepted only when each one, read from a proven start, ended exactly where
// the next one starts, with as many messages as foretold: so a seam that only
// looked like one (inside an unknown key's value, say) is never trusted. The
// rest of the document, the list left empty, is then read as usual and the
// messages put into it. Whenever anything does not fit (a rule broken
// anywhere, a run that did not land, the list opened twice) the whole document
// is read again on one thread, so that the answer, and the reason for a
// rejection, are exactly those of the plain reading.

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string.h>  // memmem
#include <string_view>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_group.h>

#include "SaylarkCore/archive/ArchiveJSON.hpp"
#include "SaylarkCore/archive/ArchiveJSONRuns.hpp"
#include "SaylarkCore/platform/LargeBuffers.hpp"

namespace saylark::ArchiveJSON {

namespace {

// Documents shorter than two runs are read on one thread.
constexpr std::size_t kRunBytes = std::size_t(2) << 20;
constexpr std::size_t kMostRuns = 64;

// The records' strings and lists take up to about one and a half times the
// document they are read from.
std::size_t roomFor(std::size_t documentBytes) { return documentBytes + documentBytes / 2; }

struct Run {
    std::size_t from = 0, until = 0;   // where it starts, where the next one does
    std::size_t first = 0, slots = 0;  // its place in the list
    detail::MessageRun read;
};

// The runs: the list's start, then the first seam after each further share
// of the rest of the document, and the messages the seams foretell.
std::vector<Run> cutIntoRuns(std::span<const std::uint8_t> document, std::size_t listStart) {
    std::vector<Run> runs(1, Run{.from = listStart});
    const std::size_t rest = document.size() - listStart;
    const std::size_t count = std::clamp<std::size_t>(rest / kRunBytes, 1, kMostRuns);
    for (std::size_t k = 1; k < count; ++k) {
        const std::size_t from = std::max(listStart + rest * k / count, runs.back().from);
        if (const auto seam = detail::seamAt(document, from, listStart + rest * (k + 1) / count))
            runs.push_back(Run{.from = *seam + detail::kSeamToElement});
    }
    for (std::size_t k = 0; k < runs.size(); ++k)
        runs[k].until = k + 1 < runs.size() ? runs[k + 1].from : document.size();
    tbb::parallel_for(std::size_t(0), runs.size(), [&](std::size_t k) {
        Run& run = runs[k];
        run.slots =
            1 + detail::seamsIn(document, run.from, run.until - (k + 1 < runs.size() ? detail::kSeamToElement : 0));
    });
    for (std::size_t k = 1; k < runs.size(); ++k) runs[k].first = runs[k - 1].first + runs[k - 1].slots;
    return runs;
}

// Whether the messages stand where the extraction puts them, as the plain
// reading checks element by element.
bool inExtractionOrder(const std::vector<Message>& messages) {
    for (std::size_t i = 0; i < messages.size(); ++i) {
        if (messages[i].id != std::int64_t(i)) return false;
        if (i > 0 && messages[i].date < messages[i - 1].date) return false;
    }
    return true;
}

// Where the list most likely ends: the writer puts the sessions right after
// it. Searched for from the last run's start back, so that the sessions'
// own lists are not mistaken for it.
std::optional<std::size_t> likelyListEnd(std::span<const std::uint8_t> document, const std::vector<Run>& runs) {
    constexpr std::string_view kListThenSessions = "}],\"sessions\":[";
    for (std::size_t k = runs.size(); k-- > 0;) {
        const std::size_t from = runs[k].from;
        const void* hit = ::memmem(document.data() + from, document.size() - from, kListThenSessions.data(),
                                   kListThenSessions.size());
        if (hit) return std::size_t(static_cast<const std::uint8_t*>(hit) - document.data()) + 1;
    }
    return std::nullopt;
}

// The archive without its messages: the document read with the list's
// elements, [listStart, listEnd), left out.
struct Rest {
    std::optional<ThreadArchive> archive;
    detail::Counts counts;
};
Rest decodeRest(std::span<const std::uint8_t> document, std::size_t listStart, std::size_t listEnd,
                const Checks& checks) {
    std::vector<std::uint8_t> rest(document.begin(), document.begin() + std::ptrdiff_t(listStart));
    rest.insert(rest.end(), document.begin() + std::ptrdiff_t(listEnd), document.end());
    const LargeBuffers::HeapRoom room(roomFor(rest.size()));
    Rest out;
    out.archive = detail::decodeWhole(rest, nullptr, checks, &out.counts);
    return out;
}

std::optional<ThreadArchive> decodeSplit(std::span<const std::uint8_t> document, const Checks& checks) {
    const auto listStart = detail::messagesStart(document, checks);
    if (!listStart) return std::nullopt;
    std::vector<Run> runs = cutIntoRuns(document, *listStart);
    const std::size_t slots = runs.back().first + runs.back().slots;
    if (runs.size() < 2 || slots > checks.maxRecords) return std::nullopt;

    std::vector<Message> messages;
    messages.reserve(slots);
    LargeBuffers::populateOnAllCores(messages.data(), slots * sizeof(Message));
    messages.resize(slots);

    // The rest of the document is read beside the runs, from where the list
    // seems to end, within the whole budget; the runs' share is checked after.
    const auto likelyEnd = likelyListEnd(document, runs);
    Rest rest;
    tbb::task_group restReading;
    if (likelyEnd) restReading.run([&] { rest = decodeRest(document, *listStart, *likelyEnd, checks); });
    std::atomic<std::size_t> recordsSoFar{0};
    tbb::parallel_for(
        tbb::blocked_range<std::size_t>(0, runs.size(), 1),
        [&](const tbb::blocked_range<std::size_t>& range) {
            for (std::size_t k = range.begin(); k != range.end(); ++k) {
                Run& run = runs[k];
                const LargeBuffers::HeapRoom room(roomFor(run.until - run.from));
                run.read = detail::decodeMessageRun(document, run.from, run.until,
                                                    std::span(messages).subspan(run.first, run.slots),
                                                    checks.maxRecords, recordsSoFar);
            }
        },
        tbb::simple_partitioner());
    restReading.wait();

    // Every run up to the list's end filled its places; those after it read
    // something else.
    std::size_t messageRecords = 0;
    std::optional<std::size_t> listEnd;
    for (std::size_t k = 0; k < runs.size() && !listEnd; ++k) {
        const Run& run = runs[k];
        listEnd = run.read.listEnd;
        if (!run.read.landed || (!listEnd && run.read.count != run.slots)) return std::nullopt;
        messageRecords += run.read.records;
        if (listEnd) messages.resize(run.first + run.read.count);
    }
    if (!listEnd || messageRecords > checks.maxRecords) return std::nullopt;
    if (checks.order && !inExtractionOrder(messages)) return std::nullopt;

    if (likelyEnd != listEnd) rest = decodeRest(document, *listStart, *listEnd, checks);
    if (!rest.archive || rest.counts.messageLists != 1 || !rest.archive->messages.empty() ||
        rest.counts.records + messageRecords > checks.maxRecords)
        return std::nullopt;
    rest.archive->messages = std::move(messages);
    return std::move(rest.archive);
}

}  // namespace

std::optional<ThreadArchive> decode(std::span<const std::uint8_t> document, std::string* whyRejected,
                                    const Checks& checks) {
    if (document.size() >= 2 * kRunBytes)
        if (auto archive = decodeSplit(document, checks)) return archive;
    const LargeBuffers::HeapRoom room(roomFor(document.size()));
    return detail::decodeWhole(document, whyRejected, checks);
}

}  // namespace saylark::ArchiveJSON
