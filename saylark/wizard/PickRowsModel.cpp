/*
 * Joins two section models into one list by handing both to the concatenating base class. Setting
 * either section detaches and re-attaches both, and the base class's row signals are passed on as
 * countChanged.
 */
#include "wizard/PickRowsModel.hpp"

namespace saylark::app {

PickRowsModel::PickRowsModel(QObject* parent) : QConcatenateTablesProxyModel(parent) {
    connect(this, &QAbstractItemModel::modelReset, this, &PickRowsModel::countChanged);
    connect(this, &QAbstractItemModel::rowsInserted, this, &PickRowsModel::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &PickRowsModel::countChanged);
}

void PickRowsModel::setPeople(QAbstractItemModel* model) {
    if (model == people_) return;
    people_ = model;
    attach();
}

void PickRowsModel::setGroups(QAbstractItemModel* model) {
    if (model == groups_) return;
    groups_ = model;
    attach();
}

// The sections in their order, whichever was set first.
void PickRowsModel::attach() {
    // Sources can only be appended, so all are taken out first; otherwise groups set before people
    // would stay on top.
    for (QAbstractItemModel* source : sourceModels()) removeSourceModel(source);
    for (QAbstractItemModel* source : {people_.data(), groups_.data()})
        if (source) addSourceModel(source);
    emit sectionsChanged();
    emit countChanged();
}

QHash<int, QByteArray> PickRowsModel::roleNames() const {
    const QList<QAbstractItemModel*> sources = sourceModels();
    // The first section's names serve for both, so the two must use the same role numbers and
    // names.
    return sources.isEmpty() ? QConcatenateTablesProxyModel::roleNames() : sources.front()->roleNames();
}

}  // namespace saylark::app
