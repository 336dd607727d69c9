/*
 * Turns dates into text through ICU and finds day, month and year boundaries in the locale's
 * calendar. Setup failures throw, while later calls fall back to a slower path or to a plain
 * result. One group of code wraps a single ICU format built from styles, a pattern or a template.
 * Two faster layers sit on top: one keeps the last text while the local minute stays the same, the
 * other writes fixed forms digit by digit and asks ICU only when its own arithmetic cannot serve.
 * Zones and locales are read at construction, so existing objects do not follow a later change of
 * the defaults.
 */
#include "SaylarkCore/platform/DateFormat.hpp"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace saylark {

namespace {

icu::DateFormat::EStyle icuStyle(DateStyle style) {
    switch (style) {
    case DateStyle::none: return icu::DateFormat::kNone;
    case DateStyle::shortStyle: return icu::DateFormat::kShort;
    case DateStyle::medium: return icu::DateFormat::kMedium;
    case DateStyle::longStyle: return icu::DateFormat::kLong;
    case DateStyle::full: return icu::DateFormat::kFull;
    }
    return icu::DateFormat::kNone;
}

icu::UnicodeString unicode(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size())));
}

// Turns a failed ICU status into an exception naming the step; ICU warnings do not count as
// failures and pass.
void check(UErrorCode status, const char* what) {
    if (U_FAILURE(status)) throw std::runtime_error(std::string(what) + ": " + u_errorName(status));
}

// A fixed pattern in the POSIX locale: Gregorian calendar, Western digits,
// English names, whatever the user's locale; the current time zone.
std::unique_ptr<icu::DateFormat> posixPattern(std::string_view pattern) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale posix("en_US_POSIX");
    auto format = std::make_unique<icu::SimpleDateFormat>(unicode(pattern), posix, status);
    check(status, "date pattern");
    // The format takes ownership of the calendar, and the calendar of the zone, so neither is
    // deleted here. Without this step the format would keep the calendar it made for itself.
    format->adoptCalendar(new icu::GregorianCalendar(icu::TimeZone::createDefault(), posix, status));
    check(status, "Gregorian calendar");
    return format;
}

}  // namespace

DateFormatter::DateFormatter(std::unique_ptr<icu::DateFormat> format) : format_(std::move(format)) {}

DateFormatter::DateFormatter(DateStyle date, DateStyle time) {
    // This ICU factory has no status argument and reports failure by returning null, hence the
    // check that follows. The caller owns the result.
    format_.reset(icu::DateFormat::createDateTimeInstance(icuStyle(date), icuStyle(time), icu::Locale::getDefault()));
    if (!format_) throw std::runtime_error("date formatter: no format for this locale");
}

DateFormatter::~DateFormatter() = default;
DateFormatter::DateFormatter(DateFormatter&&) noexcept = default;
DateFormatter& DateFormatter::operator=(DateFormatter&&) noexcept = default;

DateFormatter DateFormatter::fixed(std::string_view pattern) { return DateFormatter(posixPattern(pattern)); }

// Field order comes from the pattern, but names and digits follow the user's locale, unlike
// fixed().
DateFormatter DateFormatter::localPattern(std::string_view pattern) {
    UErrorCode status = U_ZERO_ERROR;
    auto format = std::make_unique<icu::SimpleDateFormat>(unicode(pattern), icu::Locale::getDefault(), status);
    check(status, "date pattern");
    return DateFormatter(std::move(format));
}

// XXX writes "Z" for a zero offset and otherwise a form such as "+02:00"; the digit-by-digit
// iso8601() below writes the same two forms.
DateFormatter DateFormatter::iso8601() { return DateFormatter(posixPattern("yyyy-MM-dd'T'HH:mm:ssXXX")); }

DateFormatter DateFormatter::fromTemplate(std::string_view skeleton) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale = icu::Locale::getDefault();
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    check(status, "date pattern generator");
    // The skeleton only says which fields to show; the generator picks their order and punctuation
    // for the locale. For example, "yMMMd" becomes "MMM d, y" in US English.
    const icu::UnicodeString pattern = generator->getBestPattern(unicode(skeleton), status);
    check(status, "date template");
    auto format = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
    check(status, "date template pattern");
    return DateFormatter(std::move(format));
}

std::string DateFormatter::string(Date date) const {
    icu::UnicodeString text;
    format_->format(date.icuMillis(), text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

namespace {

// Days since 1970-01-01 to a proleptic Gregorian year, month and day.
void civilFromDays(long long days, long long& year, int& month, int& day) {
    // Moves day 0 to 1 March of year 0, so that a leap day falls at the end of a counted year. For
    // 1970-01-01: 719468 gives era 4, day of era 135080, year of era 369, day of year 306 and mp
    // 10, hence day 1, month 1 and year 369 + 1600 + 1 = 1970.
    days += 719468;
    // Division truncates toward zero, so negative days are shifted first to round down: -1 gives
    // era -1, not 0.
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long mp = (5 * dayOfYear + 2) / 153;
    day = int(dayOfYear - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

// Takes values of zero or more. Digits are collected last first, padded with zeros and then
// written in reverse: 7 at width 2 becomes "07". A value wider than the width is written whole.
void appendDigits(std::string& out, long long value, int width) {
    char buffer[24];
    int n = 0;
    do {
        buffer[n++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (int i = n; i < width; ++i) out += '0';
    while (n > 0) out += buffer[--n];
}

// Whether a pattern shows seconds, finer fields or the zone: letters outside
// quotes ('' is a quote mark).
bool showsSecondsOrZone(const icu::UnicodeString& pattern) {
    bool quoted = false;
    for (int32_t i = 0; i < pattern.length(); ++i) {
        const char16_t c = pattern.charAt(i);
        // A doubled quote flips the flag twice and so leaves it as it was.
        if (c == u'\'') quoted = !quoted;
        else if (!quoted && std::u16string_view(u"sSAzZvVOXx").find(c) != std::u16string_view::npos) return true;
    }
    return false;
}

}  // namespace

// A zone is kept only when the text cannot change within a minute. Without one, string() formats
// anew on every call.
MinuteTexts::MinuteTexts(const DateFormatter& format) : format_(format) {
    const auto* simple = dynamic_cast<const icu::SimpleDateFormat*>(format.format_.get());
    if (!simple) return;
    icu::UnicodeString pattern;
    simple->toPattern(pattern);
    if (!showsSecondsOrZone(pattern)) zone_.reset(simple->getTimeZone().clone());
}

MinuteTexts::~MinuteTexts() = default;

// The returned reference is to a member that the next call may overwrite.
const std::string& MinuteTexts::string(Date date) {
    if (!zone_) return text_ = format_.string(date);
    const double millis = date.icuMillis();
    int32_t raw = 0, dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    zone_->getOffset(millis, false, raw, dst, status);
    // The key is the local minute: 90000 ms at an offset of 3600000 ms gives floor(61.5) = 61, and
    // the text is reused until 120000 ms gives 62.
    const std::optional<double> minute = U_SUCCESS(status) && std::isfinite(millis)
                                             ? std::optional(std::floor((millis + raw + dst) / 60000.0))
                                             : std::nullopt;
    // An empty key, from a failed offset or a date that is not finite, always formats anew.
    if (!minute || minute != minute_) {
        text_ = format_.string(date);
        minute_ = minute;
    }
    return text_;
}

FixedDateTexts::FixedDateTexts()
    : zone_(icu::TimeZone::createDefault()),
      dayFallback_(DateFormatter::fixed("yyyy-MM-dd")),
      timeFallback_(DateFormatter::fixed("HH:mm:ss")),
      isoFallback_(DateFormatter::iso8601()) {}

FixedDateTexts::~FixedDateTexts() = default;

std::optional<FixedDateTexts::Fields> FixedDateTexts::fields(Date date) const {
    const double millis = std::floor(date.icuMillis());
    int32_t raw = 0, dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    zone_->getOffset(millis, false, raw, dst, status);
    if (U_FAILURE(status)) return std::nullopt;
    const double local = std::floor((millis + raw + dst) / 1000.0);
    // Written as a negated range so that NaN is turned away too, before the cast to an integer,
    // which would be undefined for it.
    if (!(local > -62135596800.0 && local < 253402300800.0)) return std::nullopt;  // years 1 to 9999
    const auto seconds = static_cast<long long>(local);
    long long days = seconds / 86400;
    long long rest = seconds % 86400;
    // Times before 1970 leave a negative remainder. Second -1 becomes day -1 with 86399 seconds
    // left, which is 23:59:59 on 1969-12-31.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    Fields f{};
    civilFromDays(days, f.year, f.month, f.day);
    f.hour = int(rest / 3600);
    f.minute = int(rest / 60 % 60);
    f.second = int(rest % 60);
    f.offsetSeconds = (raw + dst) / 1000;
    return f;
}

std::string FixedDateTexts::day(Date date) const {
    const auto f = fields(date);
    if (!f) return dayFallback_.string(date);
    std::string out;
    appendDigits(out, f->year, 4);
    out += '-';
    appendDigits(out, f->month, 2);
    out += '-';
    appendDigits(out, f->day, 2);
    return out;
}

std::string FixedDateTexts::time(Date date) const {
    const auto f = fields(date);
    if (!f) return timeFallback_.string(date);
    std::string out;
    appendDigits(out, f->hour, 2);
    out += ':';
    appendDigits(out, f->minute, 2);
    out += ':';
    appendDigits(out, f->second, 2);
    return out;
}

std::string FixedDateTexts::iso8601(Date date) const {
    const auto f = fields(date);
    if (!f) return isoFallback_.string(date);
    std::string out = day(date) + 'T' + time(date);
    if (f->offsetSeconds == 0) return out + 'Z';
    // The sign is written apart from the digits, so the divisions work on a positive number:
    // -12600 gives "-03:30".
    const int magnitude = std::abs(f->offsetSeconds);
    out += f->offsetSeconds < 0 ? '-' : '+';
    appendDigits(out, magnitude / 3600, 2);
    out += ':';
    appendDigits(out, magnitude / 60 % 60, 2);  // RFC 3339 offsets have no seconds
    return out;
}

// All methods below set the time of this one calendar, even the const ones, so an instance must
// not be used by two threads at once.
CurrentCalendar::CurrentCalendar() {
    UErrorCode status = U_ZERO_ERROR;
    calendar_.reset(icu::Calendar::createInstance(icu::Locale::getDefault(), status));
    check(status, "calendar");
}

CurrentCalendar::~CurrentCalendar() = default;

Date CurrentCalendar::startOfDay(Date date) const {
    UErrorCode status = U_ZERO_ERROR;
    calendar_->setTime(date.icuMillis(), status);
    calendar_->set(UCAL_HOUR_OF_DAY, 0);
    calendar_->set(UCAL_MINUTE, 0);
    calendar_->set(UCAL_SECOND, 0);
    calendar_->set(UCAL_MILLISECOND, 0);
    const UDate start = calendar_->getTime(status);
    // On an ICU failure the date comes back unchanged, here and in the two month methods.
    if (U_FAILURE(status)) return date;
    return Date::fromUnix(start / 1000.0);
}

Date CurrentCalendar::startOfMonth(Date date) const {
    UErrorCode status = U_ZERO_ERROR;
    // The nested call uses the same calendar and finishes before setTime, so the time set here is
    // the one that counts.
    calendar_->setTime(startOfDay(date).icuMillis(), status);
    calendar_->set(UCAL_DATE, 1);
    const UDate start = calendar_->getTime(status);
    if (U_FAILURE(status)) return date;
    return Date::fromUnix(start / 1000.0);
}

Date CurrentCalendar::startOfNextMonth(Date date) const {
    UErrorCode status = U_ZERO_ERROR;
    // Starting from the first of the month keeps the step exact: adding a month to 31 January
    // directly would be pinned to the end of February.
    calendar_->setTime(startOfMonth(date).icuMillis(), status);
    calendar_->add(UCAL_MONTH, 1, status);
    const UDate next = calendar_->getTime(status);
    if (U_FAILURE(status)) return date;
    return startOfMonth(Date::fromUnix(next / 1000.0));
}

int CurrentCalendar::year(Date date) const {
    UErrorCode status = U_ZERO_ERROR;
    calendar_->setTime(date.icuMillis(), status);
    // The year is counted by the locale's calendar, so a Buddhist calendar gives 2568 for 2025.
    // Zero means failure.
    const int32_t year = calendar_->get(UCAL_YEAR, status);
    return U_SUCCESS(status) ? year : 0;
}

}  // namespace saylark
