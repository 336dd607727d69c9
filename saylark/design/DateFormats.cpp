/*
 * Builds the five shared formatters once and sends every date through one locked helper, so the
 * set returned by shared() can serve several threads. The year range uses a calendar of its own
 * and needs no lock.
 */
#include "design/DateFormats.hpp"

#include <QChar>

namespace saylark::app {

DateFormats::DateFormats()
    : longDay_(DateFormatter::fromTemplate("EEEEMMMMdyyyy")),
      shortDay_(DateFormatter::fromTemplate("EEEMMMdyyyy")),
      time_(DateStyle::none, DateStyle::shortStyle),
      mediumDate_(DateStyle::medium, DateStyle::none),
      dateTime_(DateStyle::medium, DateStyle::shortStyle) {}

const DateFormats& DateFormats::shared() {
    static const DateFormats formats;
    return formats;
}

QString DateFormats::format(const DateFormatter& formatter, Date date) const {
    const std::lock_guard lock(mutex_);
    return QString::fromStdString(formatter.string(date));
}

QString yearRangeText(Date first, Date last) {
    const CurrentCalendar calendar;
    const int a = calendar.year(first);
    const int b = calendar.year(last);
    if (a == b) return QString::number(a);
    // Joined by an en dash, unsorted: 2024 and 2019 give "2024–2019".
    return QString::number(a) + QChar(0x2013) + QString::number(b);
}

}  // namespace saylark::app
