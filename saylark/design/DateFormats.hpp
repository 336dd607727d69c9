#pragma once
// The date texts every screen shares: the five formats, made with the core's
// ICU formatters (the same ones the exports use), so a date reads the same in
// the window and in an export made in the same locale and time zone, and the
// year range of two dates.
#include <QString>
#include <mutex>

#include "SaylarkCore/base/Date.hpp"
#include "SaylarkCore/platform/DateFormat.hpp"

namespace saylark::app {

// "2021" for dates in one year of the current calendar, "2019–2024" otherwise
// (always the year of `first` first).
QString yearRangeText(Date first, Date last);

class DateFormats {
public:
    // Formatters for ICU's current default locale, calendar and time zone.
    DateFormats();

    // The set of the process, made on first use and never changed; a later
    // change of locale or time zone does not reach it.
    static const DateFormats& shared();

    // Weekday, month and year written out, as the locale orders them.
    QString longDay(Date date) const { return format(longDay_, date); }
    // Abbreviated weekday and month, with day and year.
    QString shortDay(Date date) const { return format(shortDay_, date); }
    // The locale's short time.
    QString time(Date date) const { return format(time_, date); }
    // The locale's medium date, no time.
    QString mediumDate(Date date) const { return format(mediumDate_, date); }
    // The locale's medium date and short time.
    QString dateTime(Date date) const { return format(dateTime_, date); }

private:
    QString format(const DateFormatter& formatter, Date date) const;

    DateFormatter longDay_;
    DateFormatter shortDay_;
    DateFormatter time_;
    DateFormatter mediumDate_;
    DateFormatter dateTime_;
    // ICU formatters keep a working calendar: one call at a time.
    mutable std::mutex mutex_;
};

}  // namespace saylark::app
