#include "SaylarkCore/messages/AppleTime.hpp"

#include <cmath>
#include <limits>

namespace saylark::AppleTime {

namespace {
constexpr double kNanosecondsPerSecond = 1e9;
// 2^63 as a double: the first value past the signed 64-bit range.
constexpr double kTwoTo63 = 9223372036854775808.0;
}  // namespace

std::optional<Date> date(std::int64_t value) {
    if (value == 0) return std::nullopt;
    // Compared on both sides rather than through the magnitude, which has
    // no 64-bit form for -2^63.
    if (value >= -kSecondsLimit && value <= kSecondsLimit) {
        return Date::fromReference(static_cast<double>(value));
    }
    return Date::fromReference(static_cast<double>(value) / kNanosecondsPerSecond);
}

std::int64_t raw(Date date) {
    const double nanoseconds = std::round(date.secondsSinceReferenceDate * kNanosecondsPerSecond);
    if (std::isnan(nanoseconds)) return 0;
    if (nanoseconds >= kTwoTo63) return std::numeric_limits<std::int64_t>::max();
    if (nanoseconds < -kTwoTo63) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(nanoseconds);
}

}  // namespace saylark::AppleTime
