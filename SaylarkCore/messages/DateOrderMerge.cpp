#include "SaylarkCore/messages/DateOrderMerge.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

#include <tbb/parallel_for.h>

namespace saylark::DateOrderMerge {

namespace {

using Key = std::pair<std::int64_t, std::int64_t>;
using Runs = std::vector<std::vector<RawMessage>>;

Key keyOf(const RawMessage& m) noexcept { return {m.date, m.rowID}; }

// About the rows of one piece of the merge: enough that a piece's overhead
// does not matter, few enough that all cores share the work.
constexpr std::size_t kPieceRows = 16384;

// Where the pieces of the merge start in each run: cuts[p][r] is the index in
// run r of the first row of piece p, the piece's rows those with keys from the
// p-th splitter on and below the next. The splitters come from keys spread
// evenly over every run, so pieces are about even however the runs overlap.
std::vector<std::vector<std::size_t>> cutsOf(const Runs& runs, std::size_t rows) {
    const std::size_t pieces = std::max<std::size_t>(rows / kPieceRows, 1);
    std::vector<Key> samples;
    for (const auto& run : runs)
        for (std::size_t j = 1; j < pieces && !run.empty(); ++j) samples.push_back(keyOf(run[j * run.size() / pieces]));
    std::sort(samples.begin(), samples.end());

    std::vector<std::vector<std::size_t>> cuts(pieces + 1, std::vector<std::size_t>(runs.size(), 0));
    for (std::size_t r = 0; r < runs.size(); ++r) cuts[pieces][r] = runs[r].size();
    for (std::size_t p = 1; p < pieces && !samples.empty(); ++p) {
        const Key splitter = samples[p * samples.size() / pieces];
        for (std::size_t r = 0; r < runs.size(); ++r) {
            const auto& run = runs[r];
            const auto at = std::lower_bound(run.begin(), run.end(), splitter,
                                             [](const RawMessage& m, const Key& k) { return keyOf(m) < k; });
            cuts[p][r] = static_cast<std::size_t>(at - run.begin());
        }
    }
    return cuts;
}

// Merges the rows of the runs from `from` to `to` (by run) into `out`.
void mergePiece(Runs& runs, const std::vector<std::size_t>& from, const std::vector<std::size_t>& to, RawMessage* out) {
    std::vector<std::size_t> at = from;
    for (;;) {
        std::size_t best = runs.size();
        std::size_t left = 0;
        for (std::size_t r = 0; r < runs.size(); ++r) {
            if (at[r] == to[r]) continue;
            ++left;
            if (best == runs.size() || keyOf(runs[r][at[r]]) < keyOf(runs[best][at[best]])) best = r;
        }
        if (left == 0) return;
        auto& run = runs[best];
        if (left == 1) {  // the rest of the one run left, as it is
            std::move(run.begin() + static_cast<std::ptrdiff_t>(at[best]),
                      run.begin() + static_cast<std::ptrdiff_t>(to[best]), out);
            return;
        }
        *out++ = std::move(run[at[best]++]);
    }
}

}  // namespace

void mergeInto(Runs& runs, std::vector<RawMessage>& into) {
    std::size_t rows = 0;
    for (const auto& run : runs) rows += run.size();
    into.resize(rows);
    const auto cuts = cutsOf(runs, rows);
    tbb::parallel_for(std::size_t(0), cuts.size() - 1, [&](std::size_t p) {
        std::size_t start = 0;
        for (const std::size_t cut : cuts[p]) start += cut;
        mergePiece(runs, cuts[p], cuts[p + 1], into.data() + start);
    });
}

}  // namespace saylark::DateOrderMerge
