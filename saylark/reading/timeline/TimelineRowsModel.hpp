#pragma once
// The rows of the timeline's list: in the bubbles and transcript styles the
// model's timeline rows (a day header before each day's messages), in the
// journal style one row per day. Each row answers its id (a message index, or
// -(day + 1) for a day), its message or day, and whether it is highlighted or
// selected; changing those two signals only the rows touched. Row positions
// come by arithmetic, never by a search: message i is row
// i + dayOfMessage[i] + 1, day d is row days[d].first + d (row d in journal).
// Main thread only.
#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>
#include <cstdint>
#include <optional>
#include <set>

namespace saylark::app {

class ConversationModel;

class TimelineRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the timeline controller")
    Q_PROPERTY(bool journal READ journal NOTIFY journalChanged)

public:
    enum Role { RowIdRole = Qt::UserRole + 1, MessageRole, DayRole, HighlightedRole, SelectedRole };

    explicit TimelineRowsModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    void setConversation(const ConversationModel* conversation);
    bool journal() const { return journal_; }
    void setJournal(bool journal);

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
    bool journal_ = false;
    std::optional<std::int64_t> highlighted_;
    std::set<std::int64_t> selected_;
};

}  // namespace saylark::app
