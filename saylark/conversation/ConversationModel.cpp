/*
 * Turns one archive of messages into the lookups a conversation screen reads, and keeps them
 * beside the archive for constant or logarithmic access. The constructor puts the custom names
 * into the archive, then a single pass derives days, rows, months, topics and collections, and
 * last a worker starts folding the search texts. Queries go from a message index through those
 * lists to days, topics, senders and photos. Name edits swap in a changed archive copy without
 * deriving the lists again, so they must leave the messages, topics and sessions as they were.
 * Photos pass through one shared update that refreshes the image provider before the views hear of
 * it.
 */
#include "conversation/ConversationModel.hpp"

#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <future>
#include <memory>

#include "SaylarkCore/archive/DisplayHelpers.hpp"
#include "SaylarkCore/platform/LargeBuffers.hpp"
#include "conversation/CollectionsModel.hpp"
#include "conversation/ConversationImages.hpp"
#include "conversation/OverviewStats.hpp"
#include "services/Pasteboard.hpp"
#include "conversation/TextFolding.hpp"
#include "library/LibraryStore.hpp"
#include "design/DateFormats.hpp"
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
    // A default Day has no `next`, so it contains no date; the first message of a pass therefore
    // makes the caller ask the calendar.
    struct Day {
        Date start;
        Date month;
        std::optional<Date> next;  // none when the calendar cannot go on from here
        bool contains(Date date) const {
            // Half-open range: the first instant of the next day already belongs to that next day.
            return next && date.secondsSinceReferenceDate >= start.secondsSinceReferenceDate &&
                   date.secondsSinceReferenceDate < next->secondsSinceReferenceDate;
        }
    };
    Day day(Date date) const {
        Day d{calendar_.startOfDay(date), calendar_.startOfMonth(date), std::nullopt};
        // Calendar days last 23 to 25 hours, so 36 hours after a day's start
        // always lies in the next day.
        const Date next = calendar_.startOfDay(Date{d.start.secondsSinceReferenceDate + 36 * 3600.0});
        // Starting at 0 in a 24-hour day, 36 hours lands on noon of the next day, whose start is
        // 86400. If the calendar gives nothing later, `next` stays empty and `contains` is false
        // for every date: each message then asks the calendar again, which is slower but gives the
        // same days.
        if (next.secondsSinceReferenceDate > d.start.secondsSinceReferenceDate) d.next = next;
        return d;
    }
    Date nextMonth(Date month) const { return calendar_.startOfNextMonth(month); }

private:
    CurrentCalendar calendar_;
};

// True at the first attachment of one of the kinds; a message without attachments gives false.
bool hasAttachment(const Message& m, std::initializer_list<AttachmentKind> kinds) {
    for (const Attachment& a : m.attachments)
        for (AttachmentKind k : kinds)
            if (a.kind == k) return true;
    return false;
}

}  // namespace

const CollectionInfo& info(Collection collection) {
    // The rows stand in the order of the enum, since its value is the row number: `money` has
    // value 4 and so reads the fifth row. A collection added or moved in the enum needs the same
    // change here.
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

// The collections are not exclusive: a message with a picture and a PDF belongs to both photos and
// files. System messages are not turned away here; `rebuild` skips them before asking.
bool belongs(const Message& m, Collection collection) {
    switch (collection) {
    case Collection::photos: return hasAttachment(m, {AttachmentKind::image, AttachmentKind::video});
    case Collection::links: return !m.links.empty();
    case Collection::places: return m.place.has_value();
    case Collection::plans: return m.flags.contains(MessageFlags::date);
    case Collection::money: return m.flags.contains(MessageFlags::money);
    // Either sign is enough: the message's own kind, or an audio attachment on a message of
    // another kind.
    case Collection::voice: return m.kind == MessageKind::audio || hasAttachment(m, {AttachmentKind::audio});
    case Collection::files:
        return hasAttachment(
            m, {AttachmentKind::pdf, AttachmentKind::document, AttachmentKind::other, AttachmentKind::contact});
    case Collection::questions: return m.flags.contains(MessageFlags::question);
    }
    // Reached only by a value outside the enum, as the switch names all eight collections.
    return false;
}

ConversationModel::ConversationModel(ThreadArchive archive, LibraryItem item, std::filesystem::path folder,
                                     QObject* parent)
    : QObject(parent), item_(std::move(item)), folder_(std::move(folder)) {
    // Names are put in while the archive is still the constructor's own value; after it becomes
    // shared and const, a change costs a whole copy. An empty custom name counts as none and
    // leaves the archive's name.
    if (item_.customTitle && !item_.customTitle->isEmpty()) archive.title = item_.customTitle->toStdString();
    if (item_.meName && !item_.meName->isEmpty()) archive.meName = item_.meName->toStdString();
    archive_ = std::make_shared<const ThreadArchive>(std::move(archive));
    // The indexes take some tens of bytes a message in small allocations.
    const LargeBuffers::HeapRoom room(archive_->messages.size() * 64);
    // Must come before the two children are made: `collections_` is null until this has run, and
    // `members` and `hasEntry` dereference it.
    rebuild();
    images_ = new ConversationImages(archive_, folder_, this);
    images_->setPhotos(mePhoto_, shownThemPhoto());
    collectionList_ = new CollectionsModel(*this, this);
}

// The copying worker captures `this`, so the members must outlive it. A clipboard call it has
// already queued is dropped by Qt with the object. Without any copy started there is nothing to
// wait for.
ConversationModel::~ConversationModel() { copying_.waitForFinished(); }

void ConversationModel::copyEverything() {
    // A second request while the text is being made is dropped, not queued; it also keeps
    // `copying_` naming the one worker the destructor has to wait for.
    if (copying_.isRunning()) return;
    // Everything but the messages, which the worker reads from the shared
    // snapshot (an edit meanwhile replaces the model's pointer, not this one).
    std::shared_ptr<const ThreadArchive> archive = archive_;
    ThreadArchive names;
    names.title = archive->title;
    names.meName = archive->meName;
    names.isGroup = archive->isGroup;
    names.participants = archive->participants;
    copying_ = QtConcurrent::run([this, archive, names = std::move(names)] {
        QString text = OverviewStats::everythingAsText(archive->messages, names);
        // Posted to the model's thread, because the clipboard belongs to the GUI thread and the
        // signal should reach the views there.
        QMetaObject::invokeMethod(
            this,
            [this, text = std::move(text)] {
                Pasteboard::copyText(text);
                emit copiedEverything();
            },
            Qt::QueuedConnection);
    });
}

void ConversationModel::setThemPhoto(std::optional<Bytes> bytes) {
    themPhoto_ = std::move(bytes);
    photosEdited();
}

void ConversationModel::setMePhoto(std::optional<Bytes> bytes) {
    mePhoto_ = std::move(bytes);
    photosEdited();
}

// The provider gets the photos before the signal, so a view that reads its picture address again
// on `photosChanged` finds the new one.
void ConversationModel::photosEdited() {
    images_->setPhotos(mePhoto_, shownThemPhoto());
    emit photosChanged();
}

// Returns a reference, hence the static empty value: a temporary would dangle. A picture found
// here lives in the current archive, so the reference lasts only until the next name edit unless a
// snapshot is held.
const std::optional<Bytes>& ConversationModel::participantPicture() const {
    static const std::optional<Bytes> none;
    return archive_->isGroup || archive_->participants.empty() ? none : archive_->participants.front().imageData;
}

const std::optional<Bytes>& ConversationModel::shownThemPhoto() const {
    return themPhoto_ ? themPhoto_ : participantPicture();
}

// Queries

const Message* ConversationModel::messageAt(qint64 i) const {
    // The one bounds check behind the index queries; `startsGroup` relies on it to get null for
    // the message before the first.
    if (i < 0 || i >= count()) return nullptr;
    return &archive_->messages[static_cast<std::size_t>(i)];
}

const std::optional<Bytes>& ConversationModel::senderPhoto(const Message& m) const {
    static const std::optional<Bytes> none;
    if (m.fromMe) return mePhoto_;
    if (!archive_->isGroup) return shownThemPhoto();
    const Participant* p = participantFor(*archive_, m.handle);
    return p ? p->imageData : none;
}

// In a group the colours repeat after eight people: the participant at position 9 gets 9 % 8 = 1.
// A sender without a participant shares colour 0 with the first one.
int ConversationModel::senderColorIndex(const Message& m) const {
    if (m.fromMe) return accentColor;
    if (!archive_->isGroup) return 0;
    const Participant* p = participantFor(*archive_, m.handle);
    if (!p) return 0;
    const auto& all = archive_->participants;
    const auto at = std::find(all.begin(), all.end(), *p);
    return static_cast<int>((at - all.begin()) % 8);
}

QColor ConversationModel::senderColor(const Message& m) const {
    const int index = senderColorIndex(m);
    // -1 is a marker and no position in the topic colours, so it has to be caught before the
    // lookup.
    return index == accentColor ? Palette::instance()->accent() : Palette::instance()->topicColorAt(index);
}

// The tests run from cheap to specific, and any one of them opens a run: no neighbour before, a
// system message on either side, another sender, a pause, or another day.
bool ConversationModel::startsGroup(qint64 i) const {
    const Message* m = messageAt(i);
    const Message* before = messageAt(i - 1);
    if (!m || !before) return true;
    if (m->kind == MessageKind::system || before->kind == MessageKind::system) return true;
    if (m->fromMe != before->fromMe || m->handle != before->handle) return true;
    // Exactly 600 seconds still continues the run. Messages at 23:58 and 00:02 are only 240
    // seconds apart and pass this test, but the day comparison below separates them.
    if (m->date.secondsSinceReferenceDate - before->date.secondsSinceReferenceDate > 600.0) return true;
    // The days are the calendar's, worked out once at opening.
    return dayOfMessage_[static_cast<std::size_t>(i)] != dayOfMessage_[static_cast<std::size_t>(i - 1)];
}

std::optional<DaySection> ConversationModel::daySection(std::int64_t i) const {
    if (!messageAt(i)) return std::nullopt;
    return days_[static_cast<std::size_t>(dayOfMessage_[static_cast<std::size_t>(i)])];
}

// Two steps, session to topic id and id to topic. A session that no topic lists gives null.
const Topic* ConversationModel::topic(const Message& m) const {
    const auto it = topicOfSession_.find(m.session);
    return it == topicOfSession_.end() ? nullptr : topic(it->second);
}

const Topic* ConversationModel::topic(std::int64_t id) const {
    // Ids double as positions in the archive's list, so the range check is all the lookup needs.
    if (id < 0 || id >= static_cast<std::int64_t>(archive_->topics.size())) return nullptr;
    return &archive_->topics[static_cast<std::size_t>(id)];
}

const Session* ConversationModel::session(std::int64_t id) const {
    if (id < 0 || id >= static_cast<std::int64_t>(archive_->sessions.size())) return nullptr;
    return &archive_->sessions[static_cast<std::size_t>(id)];
}

// With days on March 1, 3 and 7, March 4 gives 2, February gives 0 and March 9 gives the last, 2.
// The binary search needs `days_` in ascending order, which follows from messages being in date
// order.
std::optional<std::int64_t> ConversationModel::dayIndex(Date onOrAfter) const {
    if (days_.empty()) return std::nullopt;
    const double target = CurrentCalendar().startOfDay(onOrAfter).secondsSinceReferenceDate;
    if (days_.front().date.secondsSinceReferenceDate >= target) return 0;
    const auto last = static_cast<std::int64_t>(days_.size()) - 1;
    if (target > days_.back().date.secondsSinceReferenceDate) return last;
    // The two checks above leave a target no later than the last day, so the search cannot end
    // past the list.
    const auto it = std::partition_point(
        days_.begin(), days_.end(), [target](const DaySection& d) { return d.date.secondsSinceReferenceDate < target; });
    return static_cast<std::int64_t>(it - days_.begin());
}

int ConversationModel::senderColorIndexAt(qint64 i) const {
    const Message* m = messageAt(i);
    return m ? senderColorIndex(*m) : 0;
}

QUrl ConversationModel::senderPhotoAt(qint64 i) const {
    const Message* m = messageAt(i);
    if (!m) return {};
    if (m->fromMe) return images_->mePhoto();
    if (!archive_->isGroup) return images_->themPhoto();
    const Participant* p = participantFor(*archive_, m->handle);
    if (!p || !p->imageData) return {};
    const auto& all = archive_->participants;
    // The provider is asked by the full position in the participants, without the modulo 8 the
    // colours use.
    return images_->participantPicture(static_cast<int>(std::find(all.begin(), all.end(), *p) - all.begin()));
}

QString ConversationModel::senderNameAt(qint64 i) const {
    const Message* m = messageAt(i);
    return m ? QString::fromStdString(senderName(*archive_, *m)) : QString();
}

qint64 ConversationModel::dayOfMessageAt(qint64 i) const {
    return messageAt(i) ? dayOfMessage_[static_cast<std::size_t>(i)] : -1;
}

qint64 ConversationModel::dayIndexOnOrAfter(double seconds) const { return dayIndex(Date{seconds}).value_or(-1); }

// Edits

bool ConversationModel::setStyle(std::optional<PresentationStyle> style, LibraryStore& library) {
    // Compared as optionals: going from no choice to Bubbles counts as a change, though `style()`
    // reads the same. The item is saved even when nothing changed.
    const bool changed = item_.style != style;
    item_.style = style;
    if (changed) emit styleChanged();
    return library.saveMeta(item_);
}

// The change works on a private copy, and the pointer is swapped afterwards, so holders of the old
// archive never see a half-made edit. Pointers from earlier queries die with the old archive once
// nobody holds it. The provider must be given the new one, or it would keep the old.
void ConversationModel::editArchive(const std::function<void(ThreadArchive&)>& change) {
    auto edited = std::make_shared<ThreadArchive>(*archive_);
    change(*edited);
    archive_ = std::move(edited);
    images_->setArchive(archive_);
}

bool ConversationModel::setCustomTitle(const QString& title, LibraryStore& library) {
    item_.customTitle = title;
    // Clearing the title shows the item's own title again, while the stored custom title becomes
    // an empty text, which the constructor treats as none.
    const std::string shown = (title.isEmpty() ? item_.title : title).toStdString();
    if (shown != archive_->title) {
        editArchive([&](ThreadArchive& a) { a.title = shown; });
        emit titleChanged();
    }
    return library.saveMeta(item_);
}

bool ConversationModel::setMeName(const QString& name, LibraryStore& library) {
    item_.meName = name;
    // An empty name is shown as "Me", but the item keeps the empty text, so an editor still sees
    // that none was set.
    const std::string shown = name.isEmpty() ? std::string("Me") : name.toStdString();
    if (shown != archive_->meName) {
        editArchive([&](ThreadArchive& a) { a.meName = shown; });
        emit meNameChanged();
    }
    return library.saveMeta(item_);
}

bool ConversationModel::setPhoto(bool isMe, std::optional<Bytes> data, LibraryStore& library) {
    (isMe ? mePhoto_ : themPhoto_) = data;
    photosEdited();
    // For the other side the shown picture is saved, not `data`: after a removal that is the
    // participant's own picture in a one-to-one conversation, or nothing.
    return library.savePhoto(item_, isMe, isMe ? mePhoto_ : shownThemPhoto());
}

// A null library gives false before the edit runs, so the model stays unchanged too; the two
// functions below do the same.
bool ConversationModel::pickStyle(PresentationStyle style, LibraryStore* library) {
    return library && setStyle(style, *library);
}

bool ConversationModel::setCustomTitleText(const QString& title, LibraryStore* library) {
    return library && setCustomTitle(title, *library);
}

bool ConversationModel::setMeNameText(const QString& name, LibraryStore* library) {
    return library && setMeName(name, *library);
}

// The map has entries only for collections with at least one member, since `rebuild` creates each
// on its first message.
const std::vector<std::int64_t>& ConversationModel::members(Collection collection) const {
    static const std::vector<std::int64_t> none;
    const auto it = collections_->find(collection);
    return it == collections_->end() ? none : it->second;
}

// The spaces keep neighbouring parts from running together: "hi" with the file "a.pdf" is folded
// from "hi a.pdf". It touches no member of the model, which lets the folding worker call it.
std::string ConversationModel::searchText(const Message& m) {
    std::string text = m.text;
    for (const Attachment& a : m.attachments) text += " " + a.name;
    for (const std::string& link : m.links) text += " " + link;
    if (m.place && m.place->label) text += " " + *m.place->label;
    return foldedForSearch(text);
}

// Appends to lists it expects empty and clears none, so it may run only once, from the
// constructor. Messages on Monday, Monday and Tuesday give the days 0 (messages 0 to 1) and 1
// (message 2), the day numbers 0, 0, 1 and the rows -1, 0, 1, -2, 2.
void ConversationModel::rebuild() {
    const auto& messages = archive_->messages;
    const auto count = static_cast<std::int64_t>(messages.size());
    CalendarDays calendar;

    // Days, the day of each message and the months, in one pass; only
    // neighbouring messages are compared.
    std::map<double, std::int64_t> months;
    LargeBuffers::reserveToFill(dayOfMessage_, messages.size());
    std::int64_t start = 0;  // the first message of the day being gathered, and its day
    Date startDay;
    auto closeDay = [&](std::int64_t last) {
        days_.push_back(DaySection{static_cast<std::int64_t>(days_.size()), startDay, start, last});
    };
    CalendarDays::Day current;
    for (std::int64_t i = 0; i < count; ++i) {
        const Message& m = messages[static_cast<std::size_t>(i)];
        if (!current.contains(m.date)) current = calendar.day(m.date);
        // `startDay` means nothing before the first message; without the index test a day ending
        // at -1 would be recorded.
        if (i >= 1 && current.start != startDay) {
            closeDay(i - 1);
            start = i;
        }
        startDay = current.start;
        // The day being gathered is not in `days_` yet, so the list's size is the number it will
        // get when closed.
        dayOfMessage_.push_back(static_cast<std::int32_t>(days_.size()));
        // System messages have a day and a row but are left out of the monthly counts.
        if (m.kind != MessageKind::system) ++months[current.month.secondsSinceReferenceDate];
    }
    // The loop closes a day only when the next begins, which leaves the last one open.
    if (count > 0) closeDay(count - 1);

    LargeBuffers::reserveToFill(timelineRows_, messages.size() + days_.size());
    for (const DaySection& d : days_) {
        // The added 1 keeps day 0 apart from message 0: headers are -1 and below, messages 0 and
        // above.
        timelineRows_.push_back(static_cast<std::int32_t>(-(d.id + 1)));
        for (std::int64_t i = d.first; i <= d.last; ++i) timelineRows_.push_back(static_cast<std::int32_t>(i));
    }

    // Every month from the first to the last, 0 for months without messages.
    if (!months.empty()) {
        const double lastMonth = months.rbegin()->first;
        Date month{months.begin()->first};
        // Messages in January and March give three entries, with 0 for February. The lookup
        // compares exact doubles, so it relies on the calendar giving the same first instant by
        // either way.
        while (month.secondsSinceReferenceDate <= lastMonth) {
            const auto it = months.find(month.secondsSinceReferenceDate);
            monthCounts_.push_back(MonthCount{month, it == months.end() ? 0 : it->second});
            const Date next = calendar.nextMonth(month);
            // Ends the loop if the calendar cannot move forward; otherwise it would add entries
            // forever.
            if (next.secondsSinceReferenceDate <= month.secondsSinceReferenceDate) break;
            month = next;
        }
    }

    // If two topics list the same session, the later topic wins.
    for (const Topic& topic : archive_->topics)
        for (std::int64_t session : topic.sessions) topicOfSession_[session] = topic.id;

    Collections collections;
    for (const Message& m : messages) {
        if (m.kind == MessageKind::system) continue;
        for (Collection c : allCollections)
            if (belongs(m, c)) collections[c].push_back(m.id);
    }
    for (auto& [collection, ids] : collections) ids.shrink_to_fit();
    // Shared and immutable, so the search corpus holds the same lists without a copy. It must be
    // set before the folding starts, which captures it.
    collections_ = std::make_shared<const Collections>(std::move(collections));

    foldLater();
}

void ConversationModel::foldLater() {
    // Folding every message's search text takes longer than everything else
    // the model derives, and nothing needs it before the first search. The
    // worker holds the archive it reads, so it may outlive the model; it lets
    // it go when it is done, since the future keeps the worker's function
    // for as long as the model keeps the future, past an edit of the archive.
    std::vector<SearchCorpus::Entry> entries;
    LargeBuffers::reserveToFill(entries, archive_->messages.size());
    for (const Message& m : archive_->messages) entries.push_back({m.kind == MessageKind::system, m.fromMe});
    // `std::launch::async` makes the work start at once; the default policy could put it off until
    // the first search. The lambda is `mutable` because captures are otherwise const, and moving
    // from them would quietly copy, leaving the archive held by the future. An exception in the
    // worker is thrown again by each `get()`.
    corpus_ =
        std::async(std::launch::async, [archive = archive_, entries = std::move(entries),
                                        collections = collections_]() mutable {
            const std::shared_ptr<const ThreadArchive> held = std::move(archive);
            const auto& messages = held->messages;
            // Text i belongs to message i and to entry i; the corpus needs that common order.
            FoldedTexts folded =
                FoldedTexts::ofEach(messages.size(), [&messages](std::size_t i) { return searchText(messages[i]); });
            return std::make_shared<const SearchCorpus>(std::move(folded), std::move(entries), std::move(collections));
        }).share();
}

SearchCorpus::Answer ConversationModel::search(const QString& query, Who who, std::optional<Collection> collection,
                                               std::size_t limit) const {
    // The filter is converted by its number, so both enums must list their values in the same
    // order; this checks the last one.
    static_assert(static_cast<int>(Who::them) == static_cast<int>(SearchCorpus::Who::them));
    return searchCorpus()->search(SearchCorpus::words(query), static_cast<SearchCorpus::Who>(who), collection, limit);
}

QString ConversationModel::firstToLastText() const {
    const auto first = archive_->firstDate(), last = archive_->lastDate();
    // Both dates come from the archive's messages, unlike `dateRangeText`, which reads the library
    // item.
    if (!first || !last) return {};
    const DateFormats& formats = DateFormats::shared();
    return formats.mediumDate(*first) + QStringLiteral(" \u2013 ") + formats.mediumDate(*last);
}

QString ConversationModel::dateRangeText() const {
    if (!item_.first) return {};
    // An item with only a first date is treated as a range that starts and ends on it.
    return yearRangeText(*item_.first, item_.last.value_or(*item_.first));
}

}  // namespace saylark::app
