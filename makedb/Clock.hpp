#pragma once
// The generator's clock: integer milliseconds since 2001-01-01 UTC, so the
// stored seconds and nanoseconds come out the same on every machine, and the
// civil dates written into photos' EXIF blocks.

#include <cstdint>
#include <string>

namespace saylark::makedb {

using Millis = std::int64_t;

inline constexpr Millis kSecond = 1000;
inline constexpr Millis kMinute = 60 * kSecond;
inline constexpr Millis kHour = 60 * kMinute;
inline constexpr Millis kDay = 24 * kHour;

// The moment of a civil date and time (UTC, proleptic Gregorian), from 2001 on.
Millis civilTime(int year, int month, int day, int hour = 0, int minute = 0);

// The EXIF date text "YYYY:MM:DD HH:MM:SS" of a moment.
std::string exifTime(Millis t);

}  // namespace saylark::makedb
