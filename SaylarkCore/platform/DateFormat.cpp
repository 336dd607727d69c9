#include "SaylarkCore/platform/DateFormat.hpp"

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
    format->adoptCalendar(new icu::GregorianCalendar(icu::TimeZone::createDefault(), posix, status));
    check(status, "Gregorian calendar");
    return format;
}

}  // namespace

DateFormatter::DateFormatter(std::unique_ptr<icu::DateFormat> format) : format_(std::move(format)) {}

DateFormatter::DateFormatter(DateStyle date, DateStyle time) {
    format_.reset(icu::DateFormat::createDateTimeInstance(icuStyle(date), icuStyle(time), icu::Locale::getDefault()));
    if (!format_) throw std::runtime_error("date formatter: no format for this locale");
}

DateFormatter::~DateFormatter() = default;
DateFormatter::DateFormatter(DateFormatter&&) noexcept = default;
DateFormatter& DateFormatter::operator=(DateFormatter&&) noexcept = default;

DateFormatter DateFormatter::fixed(std::string_view pattern) { return DateFormatter(posixPattern(pattern)); }

DateFormatter DateFormatter::localPattern(std::string_view pattern) {
    UErrorCode status = U_ZERO_ERROR;
    auto format = std::make_unique<icu::SimpleDateFormat>(unicode(pattern), icu::Locale::getDefault(), status);
    check(status, "date pattern");
    return DateFormatter(std::move(format));
}

DateFormatter DateFormatter::iso8601() { return DateFormatter(posixPattern("yyyy-MM-dd'T'HH:mm:ssXXX")); }

DateFormatter DateFormatter::fromTemplate(std::string_view skeleton) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale = icu::Locale::getDefault();
    std::unique_ptr<icu::DateTimePatternGenerator> generator(icu::DateTimePatternGenerator::createInstance(locale, status));
    check(status, "date pattern generator");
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
    if (U_FAILURE(status)) return date;
    return Date::fromUnix(start / 1000.0);
}

Date CurrentCalendar::startOfMonth(Date date) const {
    UErrorCode status = U_ZERO_ERROR;
    calendar_->setTime(startOfDay(date).icuMillis(), status);
    calendar_->set(UCAL_DATE, 1);
    const UDate start = calendar_->getTime(status);
    if (U_FAILURE(status)) return date;
    return Date::fromUnix(start / 1000.0);
}

}  // namespace saylark
