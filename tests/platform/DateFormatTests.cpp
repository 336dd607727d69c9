#include <gtest/gtest.h>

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
    for (const char* locale : {"en_US", "de_DE", "fr_FR", "ja_JP@calendar=japanese", "ar_EG", "th_TH@calendar=buddhist"}) {
        test::IcuScope scope(locale, "America/Los_Angeles");
        EXPECT_EQ(DateFormatter::fixed("yyyy-MM-dd").string(kInstant), "2024-03-05") << locale;
        EXPECT_EQ(DateFormatter::fixed("HH:mm:ss").string(kInstant), "06:07:09") << locale;
        EXPECT_EQ(DateFormatter::iso8601().string(kInstant), "2024-03-05T06:07:09-08:00") << locale;
    }
    test::IcuScope utc("en_US", "UTC");
    EXPECT_EQ(DateFormatter::iso8601().string(kInstant), "2024-03-05T14:07:09Z");
}

TEST(DateFormat, StartOfDayInTheCurrentZone) {
    test::IcuScope scope("en_US", "America/Los_Angeles");
    const CurrentCalendar calendar;
    // 06:07 local on March 5 -> local midnight, 08:00 UTC.
    EXPECT_EQ(calendar.startOfDay(kInstant), Date::fromUnix(1709625600));
    EXPECT_EQ(calendar.startOfMonth(kInstant), Date::fromUnix(1709280000));  // March 1, 00:00 PST
}

}  // namespace
}  // namespace saylark
