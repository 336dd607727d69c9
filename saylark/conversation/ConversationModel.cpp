#include "conversation/ConversationModel.hpp"

#include <memory>

#include "conversation/TextFolding.hpp"
#include "design/Design.hpp"
#include "design/Palette.hpp"
#include "SaylarkCore/platform/DateFormat.hpp"

namespace saylark::app {
namespace {

// Days of the user's calendar and time zone, worked out once per day: the day
// of a message as its first instant, the first instant of the next day and
// its month key. Later messages of the same day are recognised by comparing
// their dates with the two bounds.
class CalendarDays {
public:
    struct Day {
        Date start;
        Date month;
        std::optional<Date> next;  // none when the calendar cannot go on from here
        bool contains(Date date) const {
            return next && date.secondsSinceReferenceDate >= start.secondsSinceReferenceDate &&
                   date.secondsSinceReferenceDate < next->secondsSinceReferenceDate;
        }
    };
    Day day(Date date) const {
        Day d{calendar_.startOfDay(date), calendar_.startOfMonth(date), std::nullopt};
        // Calendar days last 23 to 25 hours, so 36 hours after a day's start
        // always lies in the next day.
        const Date next = calendar_.startOfDay(Date{d.start.secondsSinceReferenceDate + 36 * 3600.0});
        if (next.secondsSinceReferenceDate > d.start.secondsSinceReferenceDate) d.next = next;
        return d;
    }
    Date nextMonth(Date month) const { return calendar_.startOfNextMonth(month); }

private:
    CurrentCalendar calendar_;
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
    : QObject(parent), item_(std::move(item)), folder_(std::move(folder)) {
    if (item_.customTitle && !item_.customTitle->isEmpty()) archive.title = item_.customTitle->toStdString();
    if (item_.meName && !item_.meName->isEmpty()) archive.meName = item_.meName->toStdString();
    archive_ = std::make_shared<const ThreadArchive>(std::move(archive));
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
    const auto& messages = archive_->messages;
    const auto count = static_cast<std::int64_t>(messages.size());
    CalendarDays calendar;

    // Days, the day of each message and the months, in one pass; only
    // neighbouring messages are compared.
    std::map<double, std::int64_t> months;
    dayOfMessage_.reserve(messages.size());
    std::int64_t start = 0;  // the first message of the day being gathered, and its day
    Date startDay;
    auto closeDay = [&](std::int64_t last) {
        days_.push_back(DaySection{static_cast<std::int64_t>(days_.size()), startDay, start, last});
    };
    CalendarDays::Day current;
    for (std::int64_t i = 0; i < count; ++i) {
        const Message& m = messages[static_cast<std::size_t>(i)];
        if (!current.contains(m.date)) current = calendar.day(m.date);
        if (i >= 1 && current.start != startDay) {
            closeDay(i - 1);
            start = i;
        }
        startDay = current.start;
        dayOfMessage_.push_back(static_cast<std::int64_t>(days_.size()));
        if (m.kind != MessageKind::system) ++months[current.month.secondsSinceReferenceDate];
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
        Date month{months.begin()->first};
        while (month.secondsSinceReferenceDate <= lastMonth) {
            const auto it = months.find(month.secondsSinceReferenceDate);
            monthCounts_.push_back(MonthCount{month, it == months.end() ? 0 : it->second});
            const Date next = calendar.nextMonth(month);
            if (next.secondsSinceReferenceDate <= month.secondsSinceReferenceDate) break;
            month = next;
        }
    }

    for (const Topic& topic : archive_->topics)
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
