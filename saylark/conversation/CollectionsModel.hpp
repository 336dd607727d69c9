#pragma once
// The "Find again" collections of an open conversation that have at least
// one message, in their fixed order, as a small list model: the overview's
// tiles and the search's chips both show it. Fixed once made; main thread.
#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>
#include <vector>

#include "conversation/ConversationModel.hpp"

namespace saylark::app {

class CollectionsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count CONSTANT)

public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        TitleRole,
        SymbolRole,
        TintIndexRole,
        CountRole,
        CountTextRole,
        ValueRole
    };

    explicit CollectionsModel(const ConversationModel& model, QObject* parent = nullptr);

    int count() const { return static_cast<int>(rows_.size()); }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : count(); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    struct Row {
        Collection collection;
        qint64 count;
    };
    std::vector<Row> rows_;
};

}  // namespace saylark::app
