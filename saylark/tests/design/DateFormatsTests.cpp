// The shared date formats agree with the exports' dates, follow the locale's
// own patterns, and the year range follows the current calendar and zone.
#include <gtest/gtest.h>

#include "SaylarkCore/export/Transcript.hpp"
#include "design/DateFormats.hpp"
#include "support/ArchiveSamples.hpp"
#include "support/IcuScope.hpp"

namespace saylark::app {
namespace {

// "[<text>] ", the stamp before a transcript line's text.
std::string stamp(const QString& text) {
    // The brackets and the space belong to the match, so a stamp that merely begins with the same
    // text does not pass.
    std::string out(1, '[');
    out.append(text.toStdString());
    out.append("] ");
    return out;
}

// Seconds count from 2001-01-01 UTC: 725760000 reach the start of 2024, 64 days add 5529600, and
// 22029 more give 06:07:09.
constexpr double kMarch5of2024 = 731311629;  // 2024-03-05 06:07:09 UTC

TEST(SharedDateFormats, ReadAsTheTranscriptsDoInTheSameLocaleAndZone) {
    const ThreadArchive archive = saylark::test::sampleArchive(1, 3);
    std::vector<Message> messages{archive.messages.front()};
    messages.front().date = Date{kMarch5of2024};
    const Date date = messages.front().date;
    TranscriptStyle withDays;
    // With day headers on, a line's stamp holds only the time, which is why the second check uses
    // time and not dateTime.
    withDays.dayHeaders = true;

    const struct {
        const char* locale;
        const char* zone;
    } cases[] = {
        {"en_US", "America/Los_Angeles"}, {"de_DE", "Europe/Berlin"}, {"ja_JP", "Asia/Tokyo"}, {"ar_EG", "Africa/Cairo"}};
    for (const auto& c : cases) {
        const saylark::test::IcuScope scope(c.locale, c.zone);
        // The formats are made after the scope has set the locale and zone, so they are built
        // under this case's settings.
        const DateFormats formats;
        const std::string single = Transcript::messageText(messages.front(), archive, TranscriptStyle::singleMessage());
        // rfind from position 0 that returns 0 means "starts with"; the daily text is searched
        // throughout, as a day header comes before the stamp.
        EXPECT_EQ(single.rfind(stamp(formats.dateTime(date)), 0), 0u) << c.locale << ": " << single;
        const std::string daily = Transcript::text(messages, archive, withDays);
        EXPECT_NE(daily.find(stamp(formats.time(date))), std::string::npos) << c.locale << ": " << daily;
    }
}

TEST(SharedDateFormats, TemplatesTakeTheLocalesOrderAndNames) {
    {
        const saylark::test::IcuScope scope("en_US", "UTC");
        const DateFormats formats;
        EXPECT_EQ(formats.longDay(Date{kMarch5of2024}), QStringLiteral("Tuesday, March 5, 2024"));
        EXPECT_EQ(formats.shortDay(Date{kMarch5of2024}), QStringLiteral("Tue, Mar 5, 2024"));
        EXPECT_EQ(formats.mediumDate(Date{kMarch5of2024}), QStringLiteral("Mar 5, 2024"));
    }
    {
        const saylark::test::IcuScope scope("de_DE", "UTC");
        const DateFormats formats;
        EXPECT_EQ(formats.longDay(Date{kMarch5of2024}), QStringLiteral("Dienstag, 5. M\u00E4rz 2024"));
        EXPECT_EQ(formats.time(Date{kMarch5of2024}), QStringLiteral("06:07"));
    }
}

TEST(SharedDateFormats, YearRangesReadTheCurrentCalendarAndZone) {
    const Date newYearUTC{725760000 + 60};  // 2024-01-01 00:01 UTC
    {
        const saylark::test::IcuScope scope("en_US", "America/Los_Angeles");
        // One minute past midnight UTC is still 16:01 on 31 December 2023 in Los Angeles.
        EXPECT_EQ(yearRangeText(newYearUTC, newYearUTC), QStringLiteral("2023"));
    }
    {
        const saylark::test::IcuScope scope("th_TH@calendar=buddhist", "UTC");
        // The Buddhist calendar runs 543 years ahead, so 2024 reads 2567, and two dates in one
        // year give a single number.
        EXPECT_EQ(yearRangeText(Date{kMarch5of2024}, newYearUTC), QStringLiteral("2567"));
    }
}

}  // namespace
}  // namespace saylark::app
