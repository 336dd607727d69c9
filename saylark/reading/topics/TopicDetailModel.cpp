/*
 * Lists the sessions of one topic, latest first, and supplies its heading texts, keyword chips and
 * transcript. The setters store their input and end in rebuild(), which looks up the topic's
 * session ids in the conversation and fills rows_; data() and sessionsByYear() then read those
 * rows. Topic and conversation may come in either order, since without a conversation the list is
 * simply empty. Copying does not use the rows: the message ids come from an export request for the
 * topic and are rendered by TimelineCopy.
 */
#include "reading/topics/TopicDetailModel.hpp"

#include <algorithm>

#include "SaylarkCore/archive/DisplayHelpers.hpp"
#include "SaylarkCore/platform/DateFormat.hpp"
#include "conversation/ExportRequest.hpp"
#include "design/DateFormats.hpp"
#include "design/CountTexts.hpp"
#include "design/Palette.hpp"
#include "reading/timeline/RowFacts.hpp"
#include "reading/timeline/TimelineCopy.hpp"
#include "services/Pasteboard.hpp"

namespace saylark::app {
namespace {

// Each break character becomes its own space, so a carriage return followed by a line feed leaves
// two.
QString oneLine(QString out) {
    out.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    out.replace(QChar::LineSeparator, QLatin1Char(' ')).replace(QChar::ParagraphSeparator, QLatin1Char(' '));
    return out;
}

}  // namespace

QString sessionHeadlineText(const ConversationModel& conversation, const Session& session, const QColor& preview) {
    const auto& messages = conversation.archive().messages;
    // The headline is an optional index into the messages, so it is checked for presence and range
    // before use.
    if (!session.headline || *session.headline < 0 || std::size_t(*session.headline) >= messages.size()) return {};
    const Message& m = messages[std::size_t(*session.headline)];
    const QColor sender = conversation.senderColor(m);
    // One arg() call with all four values fills the markers in a single pass, so a "%1" typed in a
    // name or message stays as text. Escaping keeps characters such as < from being read as
    // markup.
    return QStringLiteral("<font color=\"%1\"><b>%2: </b></font><font color=\"%3\">%4</font>")
        .arg(sender.name(), oneLine(QString::fromStdString(senderName(conversation.archive(), m))).toHtmlEscaped(),
             preview.name(), oneLine(RowFacts::shownText(previewText(m))).toHtmlEscaped());
}

TopicDetailModel::TopicDetailModel(QObject* parent) : QAbstractListModel(parent) {
    // Headlines carry their colours inside the HTML, so a palette change makes that role stale in
    // every row; the other roles hold no colour.
    connect(Palette::instance(), &Palette::changed, this, [this] {
        emit tintChanged();
        if (!rows_.empty()) emit dataChanged(index(0), index(rowCount() - 1), {HeadlineRole});
    });
}

void TopicDetailModel::setConversation(ConversationModel* conversation) {
    if (conversation_ == conversation) return;
    conversation_ = conversation;
    rebuild();
}

void TopicDetailModel::setTopic(Topic topic) {
    // There is no test for an equal topic, so setting the same one again rebuilds the rows.
    topic_ = std::move(topic);
    rebuild();
}

void TopicDetailModel::setRoute(const QVariant& route) {
    // A value of another type is ignored and the present topic stays.
    if (!route.canConvert<TopicRoute>()) return;
    const TopicRoute value = route.value<TopicRoute>();
    // Set before setTopic(), so it is already in place when the rebuild sends its signals.
    general_ = value.general;
    setTopic(value.topic);
}

void TopicDetailModel::showTopic(qint64 id, bool general) {
    if (!conversation_) return;
    // The id is used as a position in the chosen list, not searched for. One outside the list
    // changes nothing.
    const auto& list = general ? conversation_->archive().categories : conversation_->archive().topics;
    if (id >= 0 && std::size_t(id) < list.size()) setTopic(list[std::size_t(id)]);
}

const Session* TopicDetailModel::sessionAt(std::int64_t id) const {
    return conversation_ ? conversation_->session(id) : nullptr;
}

void TopicDetailModel::rebuild() {
    beginResetModel();
    rows_.clear();
    if (conversation_) {
        const CurrentCalendar calendar;
        // Ids the conversation does not know are left out, so there can be fewer rows than
        // topic_.sessions has entries. The year is worked out once here and kept for sorting,
        // grouping and display.
        for (std::int64_t id : topic_.sessions)
            if (const Session* s = sessionAt(id)) rows_.push_back(Row{*s, calendar.year(s->start)});
        // Comparing years first keeps each year's rows together, as sessionsByYear() needs.
        // Sessions with equal starts keep the topic's order because the sort is stable.
        std::stable_sort(rows_.begin(), rows_.end(), [](const Row& a, const Row& b) {
            if (a.year != b.year) return a.year > b.year;
            return a.session.start.secondsSinceReferenceDate > b.session.start.secondsSinceReferenceDate;
        });
    }
    endResetModel();
    emit topicChanged();
    emit tintChanged();
}

QColor TopicDetailModel::tint() const { return topicColor(topic_); }

QString TopicDetailModel::countsText() const {
    return messageCountText(topic_.messageCount) + QStringLiteral(" \u00B7 ") + yearRangeText(topic_.start, topic_.end);
}

QStringList TopicDetailModel::chips() const {
    QStringList words;
    // An everyday topic shows no chips; any other shows at most its first eight keywords, in
    // stored order.
    if (topic_.isEveryday) return words;
    for (std::size_t i = 0; i < topic_.keywords.size() && i < 8; ++i)
        words << QString::fromStdString(topic_.keywords[i]);
    return words;
}

std::vector<std::pair<int, std::vector<Session>>> TopicDetailModel::sessionsByYear() const {
    std::vector<std::pair<int, std::vector<Session>>> out;
    for (const Row& row : rows_) {
        // A group opens when the year differs from the last group's, which works only on sorted
        // rows: 2024, 2024, 2023 gives a group of two and a group of one.
        if (out.empty() || out.back().first != row.year) out.emplace_back(row.year, std::vector<Session>{});
        out.back().second.push_back(row.session);
    }
    return out;
}

std::vector<std::int64_t> TopicDetailModel::messageIds() const {
    if (!conversation_) return {};
    const ExportRequest request = ExportRequest::topic(conversation_->archive(), topic_);
    // A request without an id list gives an empty result, so the caller cannot tell it from a
    // topic with no messages.
    return request.ids ? *request.ids : std::vector<std::int64_t>{};
}

QList<qint64> TopicDetailModel::messageIdList() const {
    const auto ids = messageIds();
    // Built from iterators because std::int64_t and qint64 can be distinct types on some
    // platforms, so each element is converted.
    return QList<qint64>(ids.begin(), ids.end());
}

QString TopicDetailModel::copyText() const {
    // Unlike the copy of a single session, this one asks for day headers. The ids need no sorting
    // here, as transcript() orders them and drops repeats.
    return conversation_ ? TimelineCopy::transcript(conversation_->archive(), messageIds(), true) : QString();
}

void TopicDetailModel::copyAll() const { Pasteboard::copyText(copyText()); }

int TopicDetailModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant TopicDetailModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || std::size_t(index.row()) >= rows_.size()) return {};
    const Row& row = rows_[std::size_t(index.row())];
    switch (role) {
    case SessionIdRole: return qint64(row.session.id);
    case YearRole: return QString::number(row.year);
    case DayRole: return DateFormats::shared().shortDay(row.session.start);
    case SizeRole: return messageCountText(row.session.messageCount());
    case HeadlineRole:
        // The HTML is built on each read with the palette's current ink, so nothing cached has to
        // be refreshed after a colour change.
        return conversation_ ? sessionHeadlineText(*conversation_, row.session, Palette::instance()->inkSecondary())
                             : QString();
    case HasHeadlineRole: return row.session.headline.has_value();
    default: return {};
    }
}

QHash<int, QByteArray> TopicDetailModel::roleNames() const {
    return {{SessionIdRole, "sessionId"}, {YearRole, "year"},         {DayRole, "dayText"},
            {SizeRole, "sizeText"},       {HeadlineRole, "headline"}, {HasHeadlineRole, "hasHeadline"}};
}

}  // namespace saylark::app
