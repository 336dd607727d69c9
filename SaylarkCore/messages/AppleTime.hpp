#pragma once
// The time values the Messages database stores: a signed 64-bit count from
// 2001-01-01 00:00:00 UTC, in seconds when its magnitude is at most 1e11 and
// in nanoseconds above that (older databases count seconds, newer ones
// nanoseconds); 0 means that no time is stored.

#include <cstdint>
#include <optional>

#include "SaylarkCore/base/Date.hpp"

namespace saylark::AppleTime {

// Magnitudes up to this count seconds, larger ones nanoseconds.
inline constexpr std::int64_t kSecondsLimit = 100'000'000'000;

// The point in time of a stored value; nothing for 0. The smallest value,
// -2^63, whose magnitude has no 64-bit form, counts nanoseconds like every
// other value of that size.
std::optional<Date> date(std::int64_t value);

// The stored value of a point in time, in nanoseconds: its offset from the
// reference date times 1e9, rounded to the nearest integer, halves away from
// zero. Offsets beyond the 64-bit range give the nearest end of it; a time
// that is not a number gives 0, the value for no time.
std::int64_t raw(Date date);

}  // namespace saylark::AppleTime
