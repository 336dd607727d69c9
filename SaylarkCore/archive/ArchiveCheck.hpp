#pragma once
// The invariants every archive the extraction makes holds, and that the rest of
// the system relies on without checking: indices equal to positions, messages
// in date order, at least one message, sessions covering the messages in order,
// valid stored indices, topic message counts that add up.

#include <optional>
#include <string>

#include "SaylarkCore/archive/Records.hpp"

namespace saylark::ArchiveCheck {

// A short description of the first invariant the archive breaks, or nothing
// when it holds them all.
std::optional<std::string> firstViolation(const ThreadArchive& archive);

inline bool holdsInvariants(const ThreadArchive& archive) { return !firstViolation(archive).has_value(); }

}  // namespace saylark::ArchiveCheck
