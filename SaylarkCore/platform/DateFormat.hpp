#pragma once
// Date texts through ICU, in the current locale, calendar and time zone (ICU's
// defaults, taken from the environment), so the application and the exports
// agree. Fixed formats ("yyyy-MM-dd", ISO 8601) use the Gregorian calendar
// and Western digits in every locale.
//
// A formatter is made per use and is not shared between threads.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "SaylarkCore/base/Date.hpp"

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class DateFormat;
class Calendar;
class TimeZone;
U_NAMESPACE_END

namespace saylark {

enum class DateStyle { none, shortStyle, medium, longStyle, full };

class DateFormatter {
public:
    // A formatter with the locale's date and time styles.
    DateFormatter(DateStyle date, DateStyle time);
    ~DateFormatter();
    DateFormatter(DateFormatter&&) noexcept;
    DateFormatter& operator=(DateFormatter&&) noexcept;

    // A fixed pattern ("yyyy-MM-dd", "HH:mm:ss") in the Gregorian calendar with
    // Western digits, in the current time zone.
    static DateFormatter fixed(std::string_view pattern);
    // A fixed pattern with the current locale's names, calendar and digits
    // ("EEEE, MMMM d, yyyy" gives "Dienstag, März 5, 2024" in German).
    static DateFormatter localPattern(std::string_view pattern);
    // The ISO 8601 internet date-time in the current time zone, seconds and no
    // fraction: 2024-03-05T06:07:09-08:00, or ...Z at a zero offset.
    static DateFormatter iso8601();
    // The locale's best pattern for a skeleton of fields ("MMMMy", "EEEEdMMMM").
    static DateFormatter fromTemplate(std::string_view skeleton);

    std::string string(Date date) const;

private:
    friend class MinuteTexts;
    explicit DateFormatter(std::unique_ptr<icu::DateFormat> format);
    std::unique_ptr<icu::DateFormat> format_;
};

// A formatter's texts for dates mostly in order, such as a conversation's
// messages: a date in the same local minute as the one before gets the text
// already made, when the formatter's pattern shows neither seconds nor the
// zone (so the text is a function of the local minute); otherwise every date
// is formatted. The texts are the formatter's own, byte for byte.
class MinuteTexts {
public:
    explicit MinuteTexts(const DateFormatter& format);
    ~MinuteTexts();
    MinuteTexts(const MinuteTexts&) = delete;
    MinuteTexts& operator=(const MinuteTexts&) = delete;

    // Valid until the next call.
    const std::string& string(Date date);

private:
    const DateFormatter& format_;
    std::unique_ptr<icu::TimeZone> zone_;  // null when every date is formatted
    std::optional<double> minute_;         // local minute of text_
    std::string text_;
};

// The fixed formats of exports, "yyyy-MM-dd", "HH:mm:ss" and the ISO 8601
// internet date-time, in the Gregorian calendar and the current time zone.
// The same texts as DateFormatter::fixed and ::iso8601, at a fraction of the
// cost: one zone look-up and plain arithmetic per date.
class FixedDateTexts {
public:
    FixedDateTexts();
    ~FixedDateTexts();
    FixedDateTexts(const FixedDateTexts&) = delete;
    FixedDateTexts& operator=(const FixedDateTexts&) = delete;

    std::string day(Date date) const;
    std::string time(Date date) const;
    std::string iso8601(Date date) const;

private:
    struct Fields {
        long long year;
        int month, day, hour, minute, second;
        int offsetSeconds;
    };
    std::optional<Fields> fields(Date date) const;  // nothing outside years 1 to 9999

    std::unique_ptr<icu::TimeZone> zone_;
    DateFormatter dayFallback_, timeFallback_, isoFallback_;
};

// Calendar questions in the current calendar and time zone.
class CurrentCalendar {
public:
    CurrentCalendar();
    ~CurrentCalendar();
    CurrentCalendar(const CurrentCalendar&) = delete;
    CurrentCalendar& operator=(const CurrentCalendar&) = delete;

    // Midnight at the start of the date's day.
    Date startOfDay(Date date) const;
    // Midnight at the start of the date's month.
    Date startOfMonth(Date date) const;
    // Midnight at the start of the month after the date's month (a month may
    // begin at 01:00 where the clock skips midnight, so this is not simply
    // one month on).
    Date startOfNextMonth(Date date) const;
    // The calendar's year of the date (the era's year in calendars with eras);
    // 0 when the calendar cannot place the date.
    int year(Date date) const;

private:
    std::unique_ptr<icu::Calendar> calendar_;
};

}  // namespace saylark
