/*
 * Counts the members of each collection once, at construction, and serves the non-empty ones as
 * list rows. The conversation model is only read in the constructor and not kept, so later changes
 * to it do not reach the rows; data and roleNames work from what was stored.
 */
#include "conversation/CollectionsModel.hpp"

#include <QLocale>

#include "conversation/NavigationValues.hpp"

namespace saylark::app {
CollectionsModel::CollectionsModel(const ConversationModel& model, QObject* parent) : QAbstractListModel(parent) {
    for (Collection c : allCollections)
        if (const auto n = static_cast<qint64>(model.members(c).size()); n > 0) rows_.push_back({c, n});
}

QVariant CollectionsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) return {};
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    const CollectionInfo& i = info(row.collection);
    switch (role) {
    case NameRole: return toQString(i.rawValue);
    case TitleRole: return toQString(i.title);
    case SymbolRole: return toQString(i.symbol);
    case TintIndexRole: return i.topicColorIndex;
    case CountRole: return row.count;
    // Formatted with the default locale, so digit grouping follows it; CountRole gives the plain
    // number.
    case CountTextRole: return QLocale().toString(row.count);
    case ValueRole: return QVariant::fromValue(CollectionValue{row.collection});
    default: return {};
    }
}

QHash<int, QByteArray> CollectionsModel::roleNames() const {
    // Delegates bind to these names. messageCount belongs to one row, while the count property is
    // the number of rows.
    return {{NameRole, "name"},           {TitleRole, "title"},        {SymbolRole, "symbol"},
            {TintIndexRole, "tintIndex"}, {CountRole, "messageCount"}, {CountTextRole, "countText"},
            {ValueRole, "value"}};
}

}  // namespace saylark::app
