/*
 * Presents a conversation as list rows computed on demand from its row and day tables, and itself
 * keeps only the style, the highlight and the selection. The sign of a row id carries its meaning,
 * negative for a day, and both kind() and data() branch on it. A new conversation or style resets
 * the model, while highlight and selection changes pass through touch(), which signals one role of
 * one row. The conversation is a bare pointer, so it must stay alive while it is set here.
 */
#include "reading/timeline/TimelineRowsModel.hpp"

#include "conversation/ConversationModel.hpp"

namespace saylark::app {

void TimelineRowsModel::setConversation(const ConversationModel* conversation) {
    beginResetModel();
    conversation_ = conversation;
    // Both hold message indices, which would name other messages in another conversation.
    highlighted_.reset();
    selected_.clear();
    endResetModel();
}

void TimelineRowsModel::setStyle(PresentationStyle style) {
    if (style == style_) return;
    // Read before style_ changes, because journal() is derived from it. Going from bubbles to
    // transcript resets the rows without journalChanged.
    const bool wasJournal = journal();
    beginResetModel();
    style_ = style;
    endResetModel();
    if (journal() != wasJournal) emit journalChanged();
}

int TimelineRowsModel::rowCount(const QModelIndex& parent) const {
    // rowId() and data() test rows against this count, so the zero for a missing conversation also
    // keeps them from dereferencing null.
    if (parent.isValid() || !conversation_) return 0;
    return static_cast<int>(journal() ? conversation_->days().size() : conversation_->timelineRows().size());
}

TimelineRowsModel::RowKind TimelineRowsModel::kind(int row) const {
    if (rowId(row) < 0) return journal() ? RowKind::JournalCard : RowKind::DayHeader;
    return style_ == PresentationStyle::Transcript ? RowKind::TranscriptLine : RowKind::Bubble;
}

qint64 TimelineRowsModel::rowId(int row) const {
    if (row < 0 || row >= rowCount()) return 0;
    // The added one keeps day 0 (id -1) apart from message 0 (id 0); row 4 gives -5.
    if (journal()) return -(static_cast<qint64>(row) + 1);
    return conversation_->timelineRows()[static_cast<std::size_t>(row)];
}

QVariant TimelineRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const qint64 id = rowId(index.row());
    const qint64 message = id >= 0 ? id : -1;
    switch (role) {
    case RowIdRole: return id;
    case KindRole: return static_cast<int>(kind(index.row()));  // as QML compares it with a RowKind
    case MessageRole: return message;
    // Reverses the day id, so -5 gives day 4; a message looks its day up.
    case DayRole: return id < 0 ? -id - 1 : conversation_->dayOfMessage()[static_cast<std::size_t>(id)];
    case HighlightedRole: return message >= 0 && highlighted_ == message;
    case SelectedRole: return message >= 0 && isSelected(message);
    default: return {};
    }
}

QHash<int, QByteArray> TimelineRowsModel::roleNames() const {
    return {{RowIdRole, "rowId"},
            {KindRole, "kind"},
            {MessageRole, "message"},
            {DayRole, "day"},
            {HighlightedRole, "highlighted"},
            {SelectedRole, "selected"}};
}

int TimelineRowsModel::rowOf(qint64 message) const {
    if (!conversation_ || message < 0 || message >= static_cast<qint64>(conversation_->dayOfMessage().size()))
        return -1;
    const std::int64_t day = conversation_->dayOfMessage()[static_cast<std::size_t>(message)];
    // Message 10 in day 2 has ten messages and the headers of days 0, 1 and 2 above it, so its row
    // is 13.
    return journal() ? static_cast<int>(day) : static_cast<int>(message + day + 1);
}

int TimelineRowsModel::rowOfDay(qint64 day) const {
    if (!conversation_ || day < 0 || day >= static_cast<qint64>(conversation_->days().size())) return -1;
    // A day's own header is not counted: if day 2 starts at message 10, its header is row 12, just
    // above that message.
    return journal() ? static_cast<int>(day)
                     : static_cast<int>(conversation_->days()[static_cast<std::size_t>(day)].first + day);
}

void TimelineRowsModel::touch(std::int64_t message, int role) {
    if (journal()) return;  // the journal's rows show neither
    const int row = rowOf(message);
    if (row < 0) return;
    const QModelIndex at = index(row);
    emit dataChanged(at, at, {role});
}

void TimelineRowsModel::setHighlighted(std::optional<std::int64_t> message) {
    if (message == highlighted_) return;
    const auto old = highlighted_;
    // Stored before the signals, since a view may call data() while handling them.
    highlighted_ = message;
    if (old) touch(*old, HighlightedRole);
    if (message) touch(*message, HighlightedRole);
}

void TimelineRowsModel::setSelected(std::int64_t message, bool on) {
    // The set reports whether it really changed, so repeating a selection signals nothing.
    const bool changed = on ? selected_.insert(message).second : selected_.erase(message) != 0;
    if (changed) touch(message, SelectedRole);
}

void TimelineRowsModel::clearSelection() {
    // The selection is emptied before any signal, so rows read again in response already answer
    // unselected.
    const auto old = std::move(selected_);
    selected_.clear();
    for (std::int64_t message : old) touch(message, SelectedRole);
}

}  // namespace saylark::app
