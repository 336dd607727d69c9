#pragma once
// The split of a conversation's message ROWIDs into ranges of about equal
// counts, so that its message rows can be read in slices at once, each slice
// by its own connection. The ranges follow each other without gaps, from the
// smallest integer to the largest, so every ROWID falls in exactly one of
// them, whatever values the join table holds.
//
// Thread contract: plain functions of their arguments.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace saylark {

// The ROWIDs from `first` to `last`, both included.
struct RowIDRange {
    std::int64_t first = 0;
    std::int64_t last = 0;

    bool operator==(const RowIDRange&) const = default;
};

namespace RowIDSlices {

// At most `slices` ranges in ascending order, as many as the ids allow with
// about `minRows` or more in each, holding about the same number of `ids`
// (which may repeat and come in any order), cut between different ids only.
// One range covering every integer when the ids are too few for two.
std::vector<RowIDRange> split(std::vector<std::int64_t> ids, std::size_t slices, std::size_t minRows);

}  // namespace RowIDSlices

}  // namespace saylark
