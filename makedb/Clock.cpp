/*
 * Converts between civil dates and a millisecond count by walking whole years and months from
 * 2001; both directions share one leap-year rule, so they agree.
 */
#include "makedb/Clock.hpp"

#include <cstdio>

namespace saylark::makedb {

namespace {

constexpr bool isLeap(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

constexpr int daysInMonth(int year, int month) {  // month from 0
    constexpr int kMonths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return kMonths[month] + (month == 1 && isLeap(year));
}

}  // namespace

Millis civilTime(int year, int month, int day, int hour, int minute) {
    std::int64_t days = day - 1;
    // 1 March 2003 gives 365 + 365 for the years, then 31 + 28 for the months: day 789.
    for (int y = 2001; y < year; ++y) days += isLeap(y) ? 366 : 365;
    for (int m = 0; m < month - 1; ++m) days += daysInMonth(year, m);
    return days * kDay + hour * kHour + minute * kMinute;
}

std::string exifTime(Millis t) {
    std::int64_t days = t / kDay;
    const std::int64_t secs = (t % kDay) / 1000;
    // The loop tests the year being left before stepping on, so days ends as a zero-based day
    // within year.
    int year = 2001;
    while (days >= (isLeap(year) ? 366 : 365)) days -= isLeap(year++) ? 366 : 365;
    int month = 0;
    while (month < 11 && days >= daysInMonth(year, month)) days -= daysInMonth(year, month++);
    char text[64];  // room for any int, as the compiler counts
    std::snprintf(text, sizeof text, "%04d:%02d:%02d %02d:%02d:%02d", year, month + 1, static_cast<int>(days + 1),
                  static_cast<int>(secs / 3600), static_cast<int>(secs / 60 % 60), static_cast<int>(secs % 60));
    return text;
}

}  // namespace saylark::makedb
