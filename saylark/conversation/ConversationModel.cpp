#include "conversation/ConversationModel.hpp"

#include <memory>
#include <unicode/calendar.h>

#include "conversation/TextFolding.hpp"
#include "design/Design.hpp"
#include "design/Palette.hpp"

namespace saylark::app {
namespace {

// Days and months of the user's calendar and time zone, one calendar for a
// whole derivation.
class CalendarDays {
public:
    CalendarDays() {
        UErrorCode status = U_ZERO_ERROR;
        calendar_.reset(icu::Calendar::createInstance(status));
        if (U_FAILURE(status)) calendar_.reset();
    }

    // The first instant of the day, or of the month, of `date`; nothing when
    // the calendar cannot represent it.
    std::optional<Date> start(Date date, bool month) {
        if (!calendar_) return std::nullopt;
        UErrorCode status = U_ZERO_ERROR;
        calendar_->setTime(toMillis(date), status);
        const int32_t year = calendar_->get(UCAL_EXTENDED_YEAR, status);
        const int32_t monthOfYear = calendar_->get(UCAL_MONTH, status);
        const int32_t leap = calendar_->get(UCAL_IS_LEAP_MONTH, status);
        const int32_t day = month ? 1 : calendar_->get(UCAL_DATE, status);
        if (U_FAILURE(status)) return std::nullopt;
        // Clearing first leaves no other field to compete with these in ICU's
        // resolution; the hours then start at midnight.
        calendar_->clear();
        calendar_->set(UCAL_EXTENDED_YEAR, year);
        calendar_->set(UCAL_MONTH, monthOfYear);
        calendar_->set(UCAL_IS_LEAP_MONTH, leap);
        calendar_->set(UCAL_DATE, day);
        const UDate result = calendar_->getTime(status);
        if (U_FAILURE(status)) return std::nullopt;
        return fromMillis(result);
    }

    // The first instant of the month after `month`. A month that begins at
    // 01:00 (the clock skipped midnight on its first day) plus one month is
    // 01:00 of the next one, so the result is that month's own start.
    std::optional<Date> nextMonth(Date month) {
        if (!calendar_) return std::nullopt;
        UErrorCode status = U_ZERO_ERROR;
        calendar_->setTime(toMillis(month), status);
        calendar_->add(UCAL_MONTH, 1, status);
        const UDate result = calendar_->getTime(status);
        if (U_FAILURE(status)) return std::nullopt;
        return start(fromMillis(result), true);
    }

    // The day of `date` as its first instant, the first instant of the next
    // day and its month key, worked out once per day: later messages of the
    // same day are recognised by comparing their dates with the two bounds.
    struct Day {
        std::optional<Date> start;
        std::optional<Date> month;
        std::optional<Date> next;
        bool contains(Date date) const {
            return start && next && date.secondsSinceReferenceDate >= start->secondsSinceReferenceDate &&
                   date.secondsSinceReferenceDate < next->secondsSinceReferenceDate;
        }
    };
    Day day(Date date) {
        Day d{start(date, false), start(date, true), std::nullopt};
        // Calendar days last 23 to 25 hours, so 36 hours after a day's start
        // always lies in the next day.
        if (d.start) d.next = start(Date{d.start->secondsSinceReferenceDate + 36 * 3600.0}, false);
        if (d.next && d.next->secondsSinceReferenceDate <= d.start->secondsSinceReferenceDate) d.next.reset();
        return d;
    }

private:
    static UDate toMillis(Date d) { return (d.secondsSinceReferenceDate + Date::kUnixOffset) * 1000.0; }
    static Date fromMillis(UDate ms) { return Date{ms / 1000.0 - Date::kUnixOffset}; }
    std::unique_ptr<icu::Calendar> calendar_;
};

bool hasAttachment(const Message& m, std::initializer_list<AttachmentKind> kinds) {
    for (const Attachment& a : m.attachments)
        for (AttachmentKind k : kinds)
            if (a.kind == k) return true;
    return false;
}

}  // namespace

const CollectionInfo& info(Collection collection) {
    static constexpr std::array<CollectionInfo, 8> table{{
        {"photos", "Photos", "photo.on.rectangle", 2},
        {"links", "Links", "link", 6},
        {"places", "Places", "mappin.and.ellipse", 1},
        {"plans", "Plans", "calendar", 0},
        {"money", "Money", "dollarsign.circle", 5},
        {"voice", "Voice notes", "waveform", 3},
        {"files", "Files", "doc", 4},
        {"questions", "Questions", "questionmark.bubble", 7},
    }};
    return table[static_cast<std::size_t>(collection)];
}

QColor tint(Collection collection) { return Palette::instance()->topicColorAt(info(collection).topicColorIndex); }

bool belongs(const Message& m, Collection collection) {
    switch (collection) {
    case Collection::photos: return hasAttachment(m, {AttachmentKind::image, AttachmentKind::video});
    case Collection::links: return !m.links.empty();
    case Collection::places: return m.place.has_value();
    case Collection::plans: return m.flags.contains(MessageFlags::date);
    case Collection::money: return m.flags.contains(MessageFlags::money);
    case Collection::voice: return m.kind == MessageKind::audio || hasAttachment(m, {AttachmentKind::audio});
    case Collection::files:
        return hasAttachment(m, {AttachmentKind::pdf, AttachmentKind::document, AttachmentKind::other,
                                 AttachmentKind::contact});
    case Collection::questions: return m.flags.contains(MessageFlags::question);
    }
    return false;
}

ConversationModel::ConversationModel(ThreadArchive archive, LibraryItem item, std::filesystem::path folder,
                                     QObject* parent)
    : QObject(parent), archive_(std::move(archive)), item_(std::move(item)), folder_(std::move(folder)) {
    if (item_.customTitle && !item_.customTitle->isEmpty()) archive_.title = item_.customTitle->toStdString();
    if (item_.meName && !item_.meName->isEmpty()) archive_.meName = item_.meName->toStdString();
    rebuild();
}

const std::vector<std::int64_t>& ConversationModel::members(Collection collection) const {
    static const std::vector<std::int64_t> none;
    const auto it = collections_.find(collection);
    return it == collections_.end() ? none : it->second;
}

std::string ConversationModel::searchText(const Message& m) {
    std::string text = m.text;
    for (const Attachment& a : m.attachments) text += " " + a.name;
    for (const std::string& link : m.links) text += " " + link;
    if (m.place && m.place->label) text += " " + *m.place->label;
    return foldedForSearch(text);
}

void ConversationModel::rebuild() {
    const auto& messages = archive_.messages;
    const auto count = static_cast<std::int64_t>(messages.size());
    CalendarDays calendar;

    // Days, the day of each message and the months, in one pass; only
    // neighbouring messages are compared.
    std::map<double, std::int64_t> months;
    dayOfMessage_.reserve(messages.size());
    std::int64_t start = 0;
    std::optional<Date> startDay;
    std::optional<Date> previousDay;
    auto closeDay = [&](std::int64_t last) {
        days_.push_back(DaySection{static_cast<std::int64_t>(days_.size()), startDay.value_or(Date{}), start, last});
    };
    CalendarDays::Day current;
    for (std::int64_t i = 0; i < count; ++i) {
        const Message& m = messages[static_cast<std::size_t>(i)];
        if (!current.contains(m.date)) current = calendar.day(m.date);
        const std::optional<Date>& day = current.start;
        if (i == 0) startDay = day;
        if (i >= 1 && day != previousDay) {
            closeDay(i - 1);
            start = i;
            startDay = day;
        }
        previousDay = day;
        dayOfMessage_.push_back(static_cast<std::int64_t>(days_.size()));
        if (m.kind != MessageKind::system) {
            if (current.month) ++months[current.month->secondsSinceReferenceDate];
        }
    }
    if (count > 0) closeDay(count - 1);

    timelineRows_.reserve(messages.size() + days_.size());
    for (const DaySection& d : days_) {
        timelineRows_.push_back(-(d.id + 1));
        for (std::int64_t i = d.first; i <= d.last; ++i) timelineRows_.push_back(i);
    }

    // Every month from the first to the last, 0 for months without messages.
    if (!months.empty()) {
        const double lastMonth = months.rbegin()->first;
        std::optional<Date> month = Date{months.begin()->first};
        while (month && month->secondsSinceReferenceDate <= lastMonth) {
            const auto it = months.find(month->secondsSinceReferenceDate);
            monthCounts_.push_back(MonthCount{*month, it == months.end() ? 0 : it->second});
            const auto next = calendar.nextMonth(*month);
            if (!next || next->secondsSinceReferenceDate <= month->secondsSinceReferenceDate) break;
            month = next;
        }
    }

    for (const Topic& topic : archive_.topics)
        for (std::int64_t session : topic.sessions) topicOfSession_[session] = topic.id;

    for (const Message& m : messages) {
        if (m.kind == MessageKind::system) continue;
        for (Collection c : allCollections)
            if (belongs(m, c)) collections_[c].push_back(m.id);
    }

    folded_.reserve(messages.size());
    for (const Message& m : messages) folded_.push_back(searchText(m));
}

QString ConversationModel::dateRangeText() const {
    if (!item_.first) return {};
    return yearRangeText(*item_.first, item_.last.value_or(*item_.first));
}

}  // namespace saylark::app
