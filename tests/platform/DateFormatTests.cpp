/*
 * Checks date texts and calendar boundaries against known instants, and two other text makers
 * against the general formatter. Each test opens an IcuScope with a locale and a zone before it
 * builds formatters or a calendar, since those take neither as an argument. The earlier tests
 * compare fixed instants with literal results. The last two walk pseudo-random instants from a
 * fixed seed, so a failure comes back at the same instant on the next run.
 */
#include <gtest/gtest.h>

#include <vector>

#include "SaylarkCore/platform/DateFormat.hpp"
#include "support/IcuScope.hpp"

namespace saylark {
namespace {

// 2024-03-05 14:07:09 UTC
const Date kInstant = Date::fromUnix(1709647629);

TEST(DateFormat, LocaleStylesFollowTheLocale) {
    struct Row {
        const char* locale;
        DateStyle date;
        DateStyle time;
        const char* text;
    };
    // The zone matters as well as the locale: the instant is 14:07 UTC, and the last row expects
    // 06:07 because Los Angeles is eight hours behind on that date. A style of none leaves out
    // that half of the text.
    const Row rows[] = {
        {"en_US", DateStyle::full, DateStyle::none, "Tuesday, March 5, 2024"},
        {"en_US", DateStyle::medium, DateStyle::none, "Mar 5, 2024"},
        {"de_DE", DateStyle::full, DateStyle::none, "Dienstag, 5. M\u00E4rz 2024"},
        {"fr_FR", DateStyle::full, DateStyle::none, "mardi 5 mars 2024"},
        {"de_DE", DateStyle::medium, DateStyle::shortStyle, "05.03.2024, 06:07"},
    };
    for (const auto& row : rows) {
        test::IcuScope scope(row.locale, "America/Los_Angeles");
        EXPECT_EQ(DateFormatter(row.date, row.time).string(kInstant), row.text) << row.locale;
    }
}

TEST(DateFormat, FixedFormatsAreGregorianWithWesternDigitsEverywhere) {
    // These locales would show a leak of their own conventions: 2024 is year 6 of the current
    // Japanese era and 2567 in the Buddhist calendar, and ar_EG can bring Arabic-Indic digits.
    for (const char* locale :
         {"en_US", "de_DE", "fr_FR", "ja_JP@calendar=japanese", "ar_EG", "th_TH@calendar=buddhist"}) {
        test::IcuScope scope(locale, "America/Los_Angeles");
        EXPECT_EQ(DateFormatter::fixed("yyyy-MM-dd").string(kInstant), "2024-03-05") << locale;
        EXPECT_EQ(DateFormatter::fixed("HH:mm:ss").string(kInstant), "06:07:09") << locale;
        EXPECT_EQ(DateFormatter::iso8601().string(kInstant), "2024-03-05T06:07:09-08:00") << locale;
    }
    // A zero offset is written as Z, not as +00:00.
    test::IcuScope utc("en_US", "UTC");
    EXPECT_EQ(DateFormatter::iso8601().string(kInstant), "2024-03-05T14:07:09Z");
}

TEST(DateFormat, StartOfDayInTheCurrentZone) {
    test::IcuScope scope("en_US", "America/Los_Angeles");
    // kInstant is 22029 seconds (6:07:09) past local midnight. Midnight taken in UTC would be
    // 1709596800, eight hours too early.
    const CurrentCalendar calendar;
    // 06:07 local on March 5 -> local midnight, 08:00 UTC.
    EXPECT_EQ(calendar.startOfDay(kInstant), Date::fromUnix(1709625600));
    EXPECT_EQ(calendar.startOfMonth(kInstant), Date::fromUnix(1709280000));  // March 1, 00:00 PST
}

TEST(DateFormat, MonthsThatBeginWhenTheClockSkipsMidnight) {
    // In Asuncion the clock went from 00:00 to 01:00 on 2023-10-01.
    test::IcuScope scope("en_US", "America/Asuncion");
    const CurrentCalendar calendar;
    const Date october1 = Date::fromUnix(1696132800);   // 01:00 local, the first instant of October
    const Date november1 = Date::fromUnix(1698807600);  // 00:00 local
    // Local midnight does not exist on this October 1, so the month's start must be the first
    // instant that does.
    EXPECT_EQ(calendar.startOfMonth(Date::fromUnix(1697380000)), october1);
    EXPECT_EQ(calendar.startOfNextMonth(Date::fromUnix(1694790000)), october1) << "from September 15";
    // Adding a month while keeping the 01:00 wall time would give 1698811200, an hour past the
    // expected 1698807600.
    EXPECT_EQ(calendar.startOfNextMonth(october1), november1) << "one month on from 01:00 is not November's start";
    EXPECT_EQ(calendar.startOfNextMonth(Date::fromUnix(1702650000)), Date::fromUnix(1704078000)) << "into January";
}

}  // namespace
}  // namespace saylark

namespace saylark {
namespace {

// The fast fixed texts agree with ICU's formatter, across zones with odd
// offsets, daylight saving changes, dates before 1970 and fractions of seconds.
TEST(DateFormat, FixedTextsAgreeWithTheGeneralFormatter) {
    for (const char* zone : {"UTC", "America/Los_Angeles", "Asia/Kolkata", "Australia/Lord_Howe", "Pacific/Chatham",
                             "America/St_Johns", "Europe/Amsterdam"}) {
        test::IcuScope scope("ja_JP@calendar=japanese", zone);
        const FixedDateTexts fast;
        const auto day = DateFormatter::fixed("yyyy-MM-dd");
        const auto time = DateFormatter::fixed("HH:mm:ss");
        const auto iso = DateFormatter::iso8601();
        std::uint64_t x = 88172645463325252ull;
        for (int i = 0; i < 2000; ++i) {
            // A xorshift step. The seed must not be zero, because zero would map to itself for
            // ever.
            x ^= x << 13, x ^= x >> 7, x ^= x << 17;
            // From 1901 to 2100, with fractions.
            const Date d = Date::fromUnix(-2177452800.0 + double(x % 6311433600000ull) / 1000.0);
            // Before 1970 fractions must round down: -0.5 seconds is 23:59:59 UTC on December 31,
            // 1969, while cutting towards zero would give midnight of the next day.
            ASSERT_EQ(fast.day(d), day.string(d)) << zone << " " << d.unixSeconds();
            ASSERT_EQ(fast.time(d), time.string(d)) << zone << " " << d.unixSeconds();
            ASSERT_EQ(fast.iso8601(d), iso.string(d)) << zone << " " << d.unixSeconds();
        }
    }
}

// Dates in order, seconds to minutes apart, sometimes the same instant or
// backwards (a clock change replayed), over zones with odd and historical
// offsets; formatters with and without seconds or the zone.
TEST(DateFormat, MinuteTextsAreTheFormattersTexts) {
    for (const char* zone : {"UTC", "Europe/Amsterdam", "America/New_York", "Australia/Lord_Howe", "Africa/Monrovia"}) {
        test::IcuScope scope("en_US", zone);
        std::vector<DateFormatter> formats;
        formats.emplace_back(DateStyle::none, DateStyle::shortStyle);
        formats.emplace_back(DateStyle::medium, DateStyle::shortStyle);
        formats.push_back(DateFormatter::fixed("HH:mm:ss"));
        // The zone name can change when the clock does, so hour and minute alone do not settle
        // this text.
        formats.push_back(DateFormatter::localPattern("h:mm a zzzz"));
        // The doubled quote is a literal apostrophe inside quoted text, whose letters must not be
        // read as pattern fields.
        formats.push_back(DateFormatter::localPattern("'o''clock' HH:mm"));
        for (const DateFormatter& format : formats) {
            // One object serves all five starts, so it also meets jumps of many years between
            // neighbouring calls.
            MinuteTexts texts(format);
            std::uint64_t x = 88172645463325252ull;
            // 1699163400 is ten minutes before New York's clocks go back on November 5, 2023.
            // Around -86400, Monrovia was still 44 minutes 30 seconds behind UTC, so its minutes
            // began half a minute off UTC's.
            for (double start : {-2177452800.0, -1640995200.0, -86400.0, 1699163400.0, 1712500000.0}) {
                Date d = Date::fromUnix(start);
                for (int i = 0; i < 600; ++i) {
                    x ^= x << 13, x ^= x >> 7, x ^= x << 17;
                    const std::uint64_t roll = x % 100;
                    // Of 100 rolls, 10 repeat the instant, 5 go back an hour and 85 move on by
                    // less than 90 seconds.
                    d = d.adding(roll < 10 ? 0.0 : roll < 15 ? -3600.0 : double(x % 90000) / 1000.0);
                    ASSERT_EQ(texts.string(d), format.string(d)) << zone << " " << d.unixSeconds();
                }
            }
        }
    }
}

}  // namespace
}  // namespace saylark
