#pragma once
// The rows of the timeline's list: in the bubbles and transcript styles the
// model's timeline rows (a day header before each day's messages), in the
// journal style one row per day. Each row answers its kind (which delegate
// draws it), its id (a message index, or -(day + 1) for a day), its message
// or day, and whether it is highlighted or selected; changing those two
// signals only the rows touched. A change of style resets the rows, so each
// is made anew by the delegate of its new kind. Row positions
// come by arithmetic, never by a search: message i is row
// i + dayOfMessage[i] + 1, day d is row days[d].first + d (row d in journal).
// Main thread only.
#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>
#include <cstdint>
#include <optional>
#include <set>

#include "library/PresentationStyle.hpp"

namespace saylark::app {

class ConversationModel;

class TimelineRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the timeline controller")
    Q_PROPERTY(bool journal READ journal NOTIFY journalChanged)

public:
    enum Role { RowIdRole = Qt::UserRole + 1, KindRole, MessageRole, DayRole, HighlightedRole, SelectedRole };

    // What a row is, and so which delegate draws it.
    enum class RowKind {
        DayHeader,       // the date capsule above a day's messages (bubbles and transcript)
        JournalCard,     // one day of the journal, a button that opens it
        Bubble,          // a message as a chat bubble
        TranscriptLine,  // a message as a line of a written transcript
    };
    Q_ENUM(RowKind)

    explicit TimelineRowsModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    void setConversation(const ConversationModel* conversation);
    PresentationStyle style() const { return style_; }
    bool journal() const { return style_ == PresentationStyle::Journal; }
    void setStyle(PresentationStyle style);
    RowKind kind(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The list row of a message (-1 outside the archive); in journal the row of its day.
    Q_INVOKABLE int rowOf(qint64 message) const;
    // The list row of a day (-1 outside the days).
    Q_INVOKABLE int rowOfDay(qint64 day) const;
    // The row's id: a message index, or -(day + 1).
    Q_INVOKABLE qint64 rowId(int row) const;

    std::optional<std::int64_t> highlighted() const { return highlighted_; }
    void setHighlighted(std::optional<std::int64_t> message);
    const std::set<std::int64_t>& selected() const { return selected_; }
    bool isSelected(std::int64_t message) const { return selected_.count(message) != 0; }
    void setSelected(std::int64_t message, bool on);
    void clearSelection();

signals:
    void journalChanged();

private:
    void touch(std::int64_t message, int role);

    const ConversationModel* conversation_ = nullptr;
    PresentationStyle style_ = PresentationStyle::Bubbles;
    std::optional<std::int64_t> highlighted_;
    std::set<std::int64_t> selected_;
};

}  // namespace saylark::app
