// The jump sheet's month cells and its day conversion, in UTC and in a zone
// whose clock jumps at midnight.
#include <gtest/gtest.h>

#include "SaylarkCore/platform/DateFormat.hpp"
#include "reading/jump/JumpSheetFacts.hpp"
#include "support/IcuScope.hpp"

namespace saylark::app {
namespace {

using JumpSheetFacts::Ink;

// startOf answers for the time zone then in force, so the tests build their IcuScope before
// calling this.
Date monthStart(int year, int month) { return JumpSheetFacts::startOf(QDate(year, month, 1)); }

TEST(JumpSheetMonths, SectionsNewestYearFirstWithShading) {
    test::IcuScope scope("en_US", "UTC");
    // November 2021 to February 2022; December holds exactly half of January's count.
    const std::vector<MonthCount> counts{
        {monthStart(2021, 11), 3}, {monthStart(2021, 12), 1000}, {monthStart(2022, 1), 2000}, {monthStart(2022, 2), 0}};
    // Two of the four months fall in each year, yet a section holds a cell for all twelve, so
    // cells are indexed by month minus one: cells[11] is December.
    const auto sections = JumpSheetFacts::yearSections(counts);
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[0].year, 2022);
    EXPECT_EQ(sections[1].year, 2021);
    ASSERT_EQ(sections[0].cells.size(), 12u);

    // January has the largest count, 2000, and so gets full opacity. December's 1000 is a share of
    // exactly 0.5, which keeps the dark ink.
    const auto& jan = sections[0].cells[0];
    EXPECT_EQ(jan.name, "Jan");
    EXPECT_EQ(jan.countText, "2,000");
    EXPECT_EQ(jan.ink, Ink::white);
    EXPECT_DOUBLE_EQ(jan.opacity, 1.0);
    const auto& dec = sections[1].cells[11];
    EXPECT_EQ(dec.ink, Ink::ink) << "exactly half is not above half";
    EXPECT_NEAR(dec.opacity, 0.59, 1e-12);
    // The spoken name carries the count without a thousands separator, unlike countText above.
    EXPECT_EQ(dec.accessibleName, "December 2021, 1000 messages");
    // February is listed with a count of 0, while March and December 2022 are not listed at all;
    // they show the same dash.
    for (std::size_t m : {1u, 2u, 11u}) EXPECT_EQ(sections[0].cells[m].countText, "—") << m;
    const auto& feb = sections[0].cells[1];
    EXPECT_FALSE(feb.filled);
    EXPECT_EQ(feb.ink, Ink::inkMuted);
    EXPECT_EQ(sections[1].cells[0].count, 0) << "a month outside the span";
    EXPECT_EQ(sections[1].cells[10].countText, "3");
}

TEST(JumpSheetMonths, NoCountsNoSections) {
    test::IcuScope scope("en_US", "UTC");
    EXPECT_TRUE(JumpSheetFacts::yearSections({}).empty()) << "only system messages: no month counts";
    // A lone month is its own maximum, so even 42 messages give full opacity.
    const auto one = JumpSheetFacts::yearSections({{monthStart(2021, 3), 42}});
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].cells[2].accessibleName, "March 2021, 42 messages");
    EXPECT_DOUBLE_EQ(one[0].cells[2].opacity, 1.0);
}

TEST(JumpSheetDays, PlainDaysAndInstantsAgree) {
    // Havana's 10 March 2024 begins at 01:00 because midnight is skipped, and Apia had no 30
    // December 2011, so the 29th is followed by the 31st.
    for (const char* zone : {"UTC", "America/Havana", "Pacific/Apia"}) {
        test::IcuScope scope("en_US", zone);
        const CurrentCalendar calendar;
        for (const QDate day : {QDate(2024, 3, 10), QDate(2011, 12, 29), QDate(2022, 1, 31)}) {
            const Date start = JumpSheetFacts::startOf(day);
            EXPECT_EQ(calendar.startOfDay(start), start) << zone << " " << day.toString().toStdString();
            EXPECT_EQ(JumpSheetFacts::dayOf(start), day) << zone;
            // Twenty hours fit even in Havana's 23-hour day: 01:00 plus 20 hours is 21:00 on the
            // same date.
            EXPECT_EQ(JumpSheetFacts::dayOf(start.adding(20 * 3600)), day) << zone;
        }
    }
}

}  // namespace
}  // namespace saylark::app
