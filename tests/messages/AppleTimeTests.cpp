// Messages time values: seconds up to a magnitude of 1e11, nanoseconds above.

#include "SaylarkCore/messages/AppleTime.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace saylark {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

TEST(AppleTime, DateTellsSecondsFromNanosecondsByMagnitude) {
    struct Case {
        std::int64_t value;
        std::optional<double> seconds;  // since 2001-01-01 00:00:00 UTC
    };
    const std::vector<Case> cases = {
        {0, std::nullopt},
        {1, 1.0},
        {-1, -1.0},
        {-60, -60.0},
        {690513474, 690513474.0},        // a seconds value of 2022
        {100000000000, 100000000000.0},  // the largest seconds value
        {-100000000000, -100000000000.0},
        {100000000001, 100.000000001},  // the smallest nanoseconds value
        {-100000000001, -100.000000001},
        {690513474272551100, 690513474.2725511},  // a nanoseconds value of 2022
        {-690513474272551100, -690513474.2725511},
        {kMax, 9223372036.854775807},
        {kMin, -9223372036.854775808},  // no 64-bit magnitude, still nanoseconds
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const std::optional<Date> d = AppleTime::date(c.value);
        ASSERT_EQ(d.has_value(), c.seconds.has_value());
        if (d) {
            EXPECT_DOUBLE_EQ(d->secondsSinceReferenceDate, *c.seconds);
        }
    }
    // The threshold itself is exact, not merely close.
    EXPECT_EQ(AppleTime::date(100000000000)->secondsSinceReferenceDate, 1e11);
    EXPECT_EQ(AppleTime::date(100000000001)->secondsSinceReferenceDate, 100000000001.0 / 1e9);
    EXPECT_EQ(AppleTime::date(-60)->unixSeconds(), Date::kUnixOffset - 60);
}

TEST(AppleTime, RawRoundsNanosecondsHalfAwayFromZero) {
    struct Case {
        double seconds;
        std::int64_t raw;
    };
    const std::vector<Case> cases = {
        {0.0, 0},
        {-0.0, 0},
        {1.0, 1000000000},
        {-60.0, -60000000000},
        {690513474.25, 690513474250000000},
        {2.5e-9, 3},  // 2.5 ns
        {-2.5e-9, -3},
        {0.5e-9, 1},
        {1.0000000005, 1000000001},  // not to the even neighbour
        {1.4e-9, 1},
        {-1.6e-9, -2},
        {9.2e9, 9200000000000000000},
        {1e10, kMax},  // past the 64-bit range: its nearest end
        {-1e10, kMin},
        {std::numeric_limits<double>::infinity(), kMax},
        {-std::numeric_limits<double>::infinity(), kMin},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AppleTime::raw(Date::fromReference(c.seconds)), c.raw) << c.seconds;
    }
}

TEST(AppleTime, RawUndoesDateForNanosecondValues) {
    // Exact while a double holds the seconds to well under a nanosecond
    // (up to about 2e6 seconds); real counts (around 7e17) come back within
    // the spacing of doubles there (128 ns).
    for (std::int64_t v : {100000000001LL, 123456789000LL, -100000000001LL, 1999999999999999LL}) {
        EXPECT_EQ(AppleTime::raw(*AppleTime::date(v)), v) << v;
    }
    for (std::int64_t v : {690513474272551100LL, 786000000123456789LL, -690513474272551100LL}) {
        EXPECT_LE(std::llabs(AppleTime::raw(*AppleTime::date(v)) - v), 128) << v;
    }
    EXPECT_EQ(AppleTime::raw(*AppleTime::date(kMin)), kMin);
    EXPECT_EQ(AppleTime::raw(*AppleTime::date(kMax)), kMax);
}

}  // namespace
}  // namespace saylark
