/*
 * Groups month counts into years of twelve cells and converts between plain days and instants. The
 * cells follow the calendar of ICU's default locale, while startOf and dayOf use a fixed Gregorian
 * one, because QDate's fields are Gregorian. Both paths share yearMonth and dateOf, which set the
 * calendar they are given to a new time on each call, so one calendar can serve a whole loop. ICU
 * failures give an empty result or the present moment instead of an exception.
 */
#include "reading/jump/JumpSheetFacts.hpp"

#include <algorithm>
#include <map>
#include <memory>
#include <unicode/calendar.h>
#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>

#include "SaylarkCore/platform/TextUtilities.hpp"

namespace saylark::app::JumpSheetFacts {
namespace {

std::unique_ptr<icu::Calendar> calendar() {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> c(icu::Calendar::createInstance(icu::Locale::getDefault(), status));
    return U_SUCCESS(status) ? std::move(c) : nullptr;
}

// The default comparison orders by year, then month, so a map with this key runs chronologically.
struct YearMonth {
    int year, month;
    auto operator<=>(const YearMonth&) const = default;
};

YearMonth yearMonth(icu::Calendar& c, Date date) {
    UErrorCode status = U_ZERO_ERROR;
    c.setTime(date.icuMillis(), status);
    // ICU counts months from 0, so 1 is added here and taken off again in dateOf.
    return {c.get(UCAL_EXTENDED_YEAR, status), c.get(UCAL_MONTH, status) + 1};
}

Date dateOf(icu::Calendar& c, int year, int month, int day) {
    UErrorCode status = U_ZERO_ERROR;
    // Clearing drops the time of day and fields left from an earlier setTime; the result is then
    // midnight in the calendar's time zone.
    c.clear();
    c.set(UCAL_EXTENDED_YEAR, year);
    c.set(UCAL_MONTH, month - 1);
    c.set(UCAL_DATE, day);
    const UDate millis = c.getTime(status);
    return U_SUCCESS(status) ? Date::fromUnix(millis / 1000.0) : Date::now();
}

QString unicode(const icu::UnicodeString& text) {
    // The length is passed because the ICU buffer need not end in a null; QString copies the
    // UTF-16 text.
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

}  // namespace

std::vector<YearSection> yearSections(const std::vector<MonthCount>& monthCounts) {
    auto cal = calendar();
    if (!cal || monthCounts.empty()) return {};
    std::map<YearMonth, std::int64_t> counts;
    // Starting at 1 keeps the division for share valid when all counts are zero.
    std::int64_t largest = 1;
    for (const MonthCount& entry : monthCounts) {
        counts.emplace(yearMonth(*cal, entry.month), entry.count);  // the first entry of a month counts
        largest = std::max(largest, entry.count);
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::DateFormatSymbols symbols(icu::Locale::getDefault(), status);
    std::int32_t shortCount = 0, fullCount = 0;
    // The name arrays belong to symbols, which must live until the loops below are done.
    const icu::UnicodeString* shortNames = symbols.getShortMonths(shortCount);
    const icu::UnicodeString* fullNames = symbols.getMonths(fullCount);

    std::vector<int> years;
    // The map is sorted, so equal years are neighbours and comparing with the last one added is
    // enough. Years without an entry get no section.
    for (const auto& [ym, count] : counts)
        if (years.empty() || years.back() != ym.year) years.push_back(ym.year);
    std::reverse(years.begin(), years.end());

    std::vector<YearSection> sections;
    for (int year : years) {
        YearSection section{year, {}};
        for (int month = 1; month <= 12; ++month) {
            MonthCell cell;
            cell.year = year;
            cell.month = month;
            cell.date = dateOf(*cal, year, month, 1);
            // The key goes through the same conversion as the entries above, so both sides match
            // in the locale's calendar.
            const auto it = counts.find(yearMonth(*cal, cell.date));
            cell.count = it == counts.end() ? 0 : it->second;
            // A month beyond the locale's name list shows its number, and its full name falls back
            // to that too.
            cell.name = month <= shortCount ? unicode(shortNames[month - 1]) : QString::number(month);
            const QString fullName = month <= fullCount ? unicode(fullNames[month - 1]) : cell.name;
            const double share = static_cast<double>(cell.count) / static_cast<double>(largest);
            if (cell.count > 0) {
                cell.countText = QString::fromStdString(Text::groupedNumber(cell.count));
                cell.ink = share > 0.5 ? Ink::white : Ink::ink;
                cell.filled = true;
                // The busiest month is fully opaque and a tiny one stays visible near 0.18. With a
                // largest count of 10, a count of 5 has share 0.5, opacity 0.59 and dark ink; 8
                // gives 0.836 and white ink.
                cell.opacity = 0.18 + 0.82 * share;
            } else {
                cell.countText = QStringLiteral("—");
            }
            cell.accessibleName = fullName + QLatin1Char(' ') + QString::number(year) + QStringLiteral(", ") +
                                  QString::number(cell.count) + QStringLiteral(" messages");
            section.cells.push_back(std::move(cell));
        }
        sections.push_back(std::move(section));
    }
    return sections;
}

Date startOf(QDate day) {
    if (!day.isValid()) return Date::now();
    // The grid's days are Gregorian; the calendar is set by its Gregorian fields.
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> gregorian(
        icu::Calendar::createInstance(icu::Locale("en_US@calendar=gregorian"), status));
    if (U_FAILURE(status)) return Date::now();
    return dateOf(*gregorian, day.year(), day.month(), day.day());
}

QDate dayOf(Date date) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> gregorian(
        icu::Calendar::createInstance(icu::Locale("en_US@calendar=gregorian"), status));
    if (U_FAILURE(status)) return {};
    // yearMonth also sets the calendar to the instant, so it must run before the day is read
    // below.
    const YearMonth ym = yearMonth(*gregorian, date);
    return QDate(ym.year, ym.month, gregorian->get(UCAL_DATE, status));
}

}  // namespace saylark::app::JumpSheetFacts
