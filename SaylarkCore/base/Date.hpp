#pragma once
// A point in time: seconds since 2001-01-01 00:00:00 UTC, with fraction.
// The archive stores exactly this number, so a JSON round trip is exact.

#include <chrono>
#include <compare>
#include <cstddef>
#include <functional>

#include "SaylarkCore/base/Hashing.hpp"

namespace saylark {

struct Date {
    // Seconds between 1970-01-01 and 2001-01-01 (UTC).
    static constexpr double kUnixOffset = 978307200.0;

    double secondsSinceReferenceDate = 0.0;

    static constexpr Date fromReference(double seconds) { return Date{seconds}; }
    static constexpr Date fromUnix(double unixSeconds) { return Date{unixSeconds - kUnixOffset}; }
    static Date now() {
        using namespace std::chrono;
        const auto since = duration_cast<duration<double>>(system_clock::now().time_since_epoch());
        return fromUnix(since.count());
    }

    constexpr double unixSeconds() const { return secondsSinceReferenceDate + kUnixOffset; }
    // ICU's UDate: milliseconds since 1970.
    constexpr double icuMillis() const { return unixSeconds() * 1000.0; }

    constexpr Date adding(double seconds) const { return Date{secondsSinceReferenceDate + seconds}; }
    constexpr double secondsSince(Date other) const {
        return secondsSinceReferenceDate - other.secondsSinceReferenceDate;
    }

    friend constexpr bool operator==(Date a, Date b) {
        return a.secondsSinceReferenceDate == b.secondsSinceReferenceDate;
    }
    friend constexpr auto operator<=>(Date a, Date b) {
        return a.secondsSinceReferenceDate <=> b.secondsSinceReferenceDate;
    }
};

}  // namespace saylark

template <>
struct std::hash<saylark::Date> {
    std::size_t operator()(saylark::Date d) const noexcept { return saylark::hashDouble(d.secondsSinceReferenceDate); }
};
