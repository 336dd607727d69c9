#pragma once
// One section of the pick step ("People" or "Group chats"): the rows of the
// current search, as positions into the flow's people list, at most 200
// (500 while a query is typed). Texts are made when a row is drawn, never
// stored per row. Main thread only; the people list and the chosen ids it
// reads belong to its flow and outlive it.
#include <QAbstractListModel>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <string>
#include <unordered_set>
#include <vector>

#include "SaylarkCore/messages/PeopleSearchIndex.hpp"
#include "SaylarkCore/messages/PersonSummary.hpp"

namespace saylark::app {

class PeoplePickModel : public QAbstractListModel {
    Q_OBJECT
    QML_NAMED_ELEMENT(PeoplePickModelType)
    QML_UNCREATABLE("made by the wizard")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role {
        EntryIdRole = Qt::UserRole + 1,
        NameRole,
        SubtitleRole,
        CountTextRole,
        LastTextRole,
        SelectedRole,
        IsGroupRole,
        PhotoRole,
        AccessibleRole,
    };

    static constexpr int kRowLimit = 200;
    static constexpr int kQueryRowLimit = 500;

    PeoplePickModel(const std::vector<PersonSummary>* people, const std::unordered_set<std::string>* chosen,
                    QString photoPrefix, QObject* parent = nullptr);

    // The search of `query` over `people` (through its `index`), split into
    // the two sections: the people and the group chats, each cut at its limit.
    static void fillSections(PeoplePickModel& persons, PeoplePickModel& groups, const std::vector<PersonSummary>& people,
                             const PeopleSearchIndex& index, const QString& query);

    // Replaces the rows by the first `limit` of `rows` (positions in people):
    // the rows both lists begin and end with stay, the differing rows between
    // are changed in place and the surplus removed or inserted, so a view
    // keeps its delegates and its place.
    void setRows(std::vector<std::size_t> rows, int limit);
    // The chosen ids changed: every row's `selected` is redrawn.
    void chosenChanged();
    const std::vector<std::size_t>& rows() const { return rows_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // "Ana, Ben" for a group (member names sorted); the addresses in their
    // display form joined by " · " for a person.
    static QString subtitle(const PersonSummary& person);

signals:
    void countChanged();

private:
    const std::vector<PersonSummary>* people_;
    const std::unordered_set<std::string>* chosen_;
    QString photoPrefix_;
    std::vector<std::size_t> rows_;
};

}  // namespace saylark::app
