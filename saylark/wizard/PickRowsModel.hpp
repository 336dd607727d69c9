#pragma once
// The pick step's two sections as one list, so one lazily built view shows
// them: every row of `people`, then every row of `groups`. Rows keep their
// roles (the view's sections read `isGroup`); a reset or change of either
// section passes through. Main thread only; the sections belong to the flow
// and outlive this model, or are set to null first.
#include <QConcatenateTablesProxyModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace saylark::app {

class PickRowsModel : public QConcatenateTablesProxyModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QAbstractItemModel* people READ people WRITE setPeople NOTIFY sectionsChanged)
    Q_PROPERTY(QAbstractItemModel* groups READ groups WRITE setGroups NOTIFY sectionsChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    explicit PickRowsModel(QObject* parent = nullptr);

    QAbstractItemModel* people() const { return people_; }
    QAbstractItemModel* groups() const { return groups_; }
    void setPeople(QAbstractItemModel* model);
    void setGroups(QAbstractItemModel* model);
    int count() const { return rowCount(); }

    // The sections' own role names (the base class offers only the standard ones).
    QHash<int, QByteArray> roleNames() const override;

signals:
    void sectionsChanged();
    void countChanged();

private:
    void attach();

    QPointer<QAbstractItemModel> people_;
    QPointer<QAbstractItemModel> groups_;
};

}  // namespace saylark::app
