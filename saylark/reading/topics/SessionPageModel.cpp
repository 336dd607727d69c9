/*
 * Shows one session as a range of message indices, with its heading, topic, focus row and copy
 * text worked out on each read. session() is the gate: it looks up the id and checks the range,
 * and the row arithmetic, menus and copying rely on its answer. Conversation and id may be set in
 * either order, and each change runs through reset(). Copying leaves a note, which then serves as
 * the copy button's label.
 */
#include "reading/topics/SessionPageModel.hpp"

#include "design/DateFormats.hpp"
#include "design/Palette.hpp"
#include "reading/timeline/MessageMenuItems.hpp"
#include "reading/timeline/TimelineCopy.hpp"
#include "services/Pasteboard.hpp"

namespace saylark::app {

SessionPageModel::SessionPageModel(QObject* parent) : QAbstractListModel(parent) {
    // The tint is not stored, so a palette change has to tell bindings to read it again.
    connect(Palette::instance(), &Palette::changed, this, &SessionPageModel::tintChanged);
}

// The change runs between the begin and end calls because rowCount() depends on the members it
// sets. The tint has a signal of its own and needs it here too.
void SessionPageModel::reset(const std::function<void()>& change) {
    beginResetModel();
    change();
    endResetModel();
    emit sessionChanged();
    emit tintChanged();
}

void SessionPageModel::setConversation(ConversationModel* conversation) {
    if (conversation_ != conversation) reset([&] { conversation_ = conversation; });
}

void SessionPageModel::setSessionId(qint64 id) {
    if (sessionId_ != id) reset([&] { sessionId_ = id; });
}

void SessionPageModel::setFocus(qint64 focus) {
    // Every negative value means no focus, so going from -1 to -7 counts as no change.
    const std::optional<qint64> value = focus >= 0 ? std::optional<qint64>(focus) : std::nullopt;
    if (focus_ == value) return;
    focus_ = value;
    emit sessionChanged();
    // One range over all rows covers both the row that loses the highlight and the one that gains
    // it. Without rows there is no valid index to signal.
    if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1), {HighlightedRole});
}

const Session* SessionPageModel::session() const {
    if (!conversation_) return nullptr;
    const Session* s = conversation_->session(sessionId_);
    // A session must lie inside the messages; one that does not shows nothing.
    const auto count = std::int64_t(conversation_->archive().messages.size());
    // last is inclusive: with 100 messages, a session from 90 to 100 is refused and one from 90 to
    // 99 passes. A session that passes has at least one message.
    if (!s || s->first < 0 || s->first > s->last || s->last >= count) return nullptr;
    return s;
}

const Topic* SessionPageModel::topic() const {
    const Session* s = session();
    if (!s) return nullptr;
    const auto& map = conversation_->topicOfSession();
    // A session missing from the map has no topic, which leaves the title and symbol empty and the
    // tint an invalid colour.
    const auto it = map.find(s->id);
    return it == map.end() ? nullptr : conversation_->topic(it->second);
}

QString SessionPageModel::titleText() const {
    const Session* s = session();
    return s ? DateFormats::shared().mediumDate(s->start) : QString();
}

QString SessionPageModel::dayText() const {
    const Session* s = session();
    return s ? DateFormats::shared().longDay(s->start) : QString();
}

QString SessionPageModel::topicTitle() const {
    const Topic* t = topic();
    return t ? QString::fromStdString(t->title) : QString();
}

QString SessionPageModel::topicSymbol() const {
    const Topic* t = topic();
    return t ? QString::fromStdString(t->symbol) : QString();
}

QColor SessionPageModel::topicTint() const {
    const Topic* t = topic();
    return t ? topicColor(*t) : QColor();
}

int SessionPageModel::focusRow() const {
    const Session* s = session();
    // A focus outside the session is kept but has no row. In a session starting at message 40,
    // focus 43 is row 3.
    if (!s || !focus_ || *focus_ < s->first || *focus_ > s->last) return -1;
    return int(*focus_ - s->first);
}

QString SessionPageModel::copyText() const {
    const Session* s = session();
    return s ? TimelineCopy::session(conversation_->archive(), *s) : QString();
}

void SessionPageModel::copyAll() {
    // Without a session the clipboard and the label stay as they were.
    if (!valid()) return;
    Pasteboard::copyText(copyText());
    setNote(tr("Copied"));
}

void SessionPageModel::setNote(const QString& note) {
    note_ = note;
    emit noteChanged();
}

QList<MenuEntry> SessionPageModel::menuItems(qint64 message) const {
    const Session* s = session();
    if (!s || message < s->first || message > s->last) return {};
    // A session was found, so conversation_ cannot be null here.
    return MessageMenuItems::items(*conversation_, message);
}

// The range test matches menuItems(), so an action runs only for a message that could offer a
// menu. An action that returns no note leaves the label alone.
void SessionPageModel::runMenuItem(qint64 message, const QString& action) {
    const Session* s = session();
    if (!s || message < s->first || message > s->last) return;
    // "Select…" has nothing to select on this page.
    if (const auto note = MessageMenuItems::copy(*conversation_, message, action)) setNote(*note);
}

qint64 SessionPageModel::timelineTarget() const {
    const Session* s = session();
    if (!s) return -1;
    return focus_ ? *focus_ : s->first;
}

int SessionPageModel::rowCount(const QModelIndex& parent) const {
    const Session* s = session();
    // Both ends count, so messages 40 to 43 make 4 rows.
    return parent.isValid() || !s ? 0 : int(s->last - s->first + 1);
}

QVariant SessionPageModel::data(const QModelIndex& index, int role) const {
    const Session* s = session();
    if (!s || !index.isValid() || index.row() < 0 || index.row() > s->last - s->first) return {};
    const qint64 message = s->first + index.row();
    switch (role) {
    case MessageIndexRole: return message;
    case HighlightedRole: return focus_ && *focus_ == message;
    default: return {};
    }
}

QHash<int, QByteArray> SessionPageModel::roleNames() const {
    return {{MessageIndexRole, "messageIndex"}, {HighlightedRole, "highlighted"}};
}

}  // namespace saylark::app
