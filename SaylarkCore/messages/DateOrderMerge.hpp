#pragma once
// The merge of runs of message rows, each in date order (equal dates by
// ROWID), into one list in that order. When no ROWID appears twice, the
// result is exactly what one statement ordering all the rows by date and
// ROWID gives, whichever run each row came from.
//
// Thread contract: a plain function of its arguments; it merges pieces of
// the runs on other threads at once and returns once all are done.

#include <vector>

#include "SaylarkCore/messages/RawMessage.hpp"

namespace saylark::DateOrderMerge {

// Moves every row of `runs` into `into`, in (date, ROWID) order, leaving the
// runs' rows moved from. `into` is resized to the number of rows; the
// elements it has already are overwritten, so a list made (and resized) ahead
// of time spares making its elements now.
void mergeInto(std::vector<std::vector<RawMessage>>& runs, std::vector<RawMessage>& into);

}  // namespace saylark::DateOrderMerge
