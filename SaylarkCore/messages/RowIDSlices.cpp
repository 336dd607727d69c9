#include "SaylarkCore/messages/RowIDSlices.hpp"

#include <algorithm>
#include <limits>

namespace saylark::RowIDSlices {

std::vector<RowIDRange> split(std::vector<std::int64_t> ids, std::size_t slices, std::size_t minRows) {
    constexpr std::int64_t kLowest = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t kHighest = std::numeric_limits<std::int64_t>::max();
    const std::size_t n = ids.size();
    const std::size_t count = std::min(slices, n / std::max<std::size_t>(minRows, 1));
    std::vector<RowIDRange> ranges{{kLowest, kHighest}};
    if (count < 2) return ranges;

    // Cut j starts the range at the id of rank j * n / count; each cut is
    // found among the ids above the one before, so the whole costs about
    // count passes over the ids rather than a sort.
    const std::int64_t smallest = *std::min_element(ids.begin(), ids.end());
    auto from = ids.begin();
    for (std::size_t j = 1; j < count; ++j) {
        const auto at = ids.begin() + static_cast<std::ptrdiff_t>(j * n / count);
        std::nth_element(from, at, ids.end());
        from = at;
        const std::int64_t cut = *at;
        // A cut at the smallest id, or at the previous cut (a repeated id),
        // would leave a range with no rows.
        if (cut <= smallest || cut <= ranges.back().first) continue;
        ranges.back().last = cut - 1;
        ranges.push_back({cut, kHighest});
    }
    return ranges;
}

}  // namespace saylark::RowIDSlices
