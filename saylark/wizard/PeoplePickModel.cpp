/*
 * Shows one list section from positions into a people vector and a set of chosen ids that it
 * points to but does not own. A search in fillSections deals its hits out to two models, and
 * setRows turns each new list into at most one removal or insertion and one in-place change. The
 * view then asks data(), which follows a row's position to the person and builds the text on the
 * spot. The model cannot see the chosen set change, so whoever changes it must call chosenChanged
 * afterwards.
 */
#include "wizard/PeoplePickModel.hpp"

#include <QLocale>
#include <QUrl>
#include <algorithm>

#include "SaylarkCore/archive/DisplayHelpers.hpp"
#include "SaylarkCore/messages/MessagesDatabase.hpp"
#include "design/DateFormats.hpp"

namespace saylark::app {

PeoplePickModel::PeoplePickModel(const std::vector<PersonSummary>* people,
                                 const std::unordered_set<std::string>* chosen, QString photoPrefix, QObject* parent)
    : QAbstractListModel(parent), people_(people), chosen_(chosen), photoPrefix_(std::move(photoPrefix)) {}

void PeoplePickModel::fillSections(PeoplePickModel& persons, PeoplePickModel& groups,
                                   const std::vector<PersonSummary>& people, const PeopleSearchIndex& index,
                                   const QString& query) {
    // Each section keeps its hits in the order the index returned them.
    std::vector<std::size_t> personRows, groupRows;
    for (std::size_t position : index.positions(query.toStdString()))
        (people[position].isGroup ? groupRows : personRows).push_back(position);
    // The untrimmed query: spaces alone already raise the limit.
    const int limit = query.isEmpty() ? kRowLimit : kQueryRowLimit;
    persons.setRows(std::move(personRows), limit);
    groups.setRows(std::move(groupRows), limit);
}

void PeoplePickModel::setRows(std::vector<std::size_t> rows, int limit) {
    // Cut before comparing, so a difference beyond the limit causes no signals.
    if (rows.size() > static_cast<std::size_t>(limit)) rows.resize(static_cast<std::size_t>(limit));
    if (rows == rows_) return;
    // The common head and tail; between them `changed` rows are replaced in
    // place and the rest of the longer list removed or inserted.
    const auto head =
        static_cast<int>(std::mismatch(rows.begin(), rows.end(), rows_.begin(), rows_.end()).first - rows.begin());
    // The bounds keep the tail out of the head and inside the shorter list: going from {1,2} to
    // {2} it stops at 1 instead of reading before the start.
    int tail = 0;
    const int oldSize = static_cast<int>(rows_.size()), newSize = static_cast<int>(rows.size());
    while (tail < oldSize - head && tail < newSize - head && rows_[oldSize - 1 - tail] == rows[newSize - 1 - tail])
        ++tail;
    // From {2,5,7,9} to {2,6,9}, head and tail are 1, the middles are 2 and 1, and changed is 1.
    // Row 2 (the 7) is removed, then row 1 turns from 5 into 6.
    const int oldMiddle = oldSize - head - tail, newMiddle = newSize - head - tail;
    const int changed = std::min(oldMiddle, newMiddle);
    const auto at = [&](int i) { return rows.begin() + i; };
    if (oldMiddle > newMiddle) {
        // Qt wants the begin call while rows_ still has its old length and the end call once it
        // has the new one. Both bounds are inclusive, hence the -1.
        beginRemoveRows({}, head + changed, head + oldMiddle - 1);
        rows_.erase(rows_.begin() + head + changed, rows_.begin() + head + oldMiddle);
        endRemoveRows();
    } else if (newMiddle > oldMiddle) {
        // From {2,9} to {2,6,7,9}, changed is 0 and rows 1 to 2 are announced as new.
        beginInsertRows({}, head + changed, head + newMiddle - 1);
        rows_.insert(rows_.begin() + head + changed, at(head + changed), at(head + newMiddle));
        endInsertRows();
    }
    if (changed > 0) {
        std::copy(at(head), at(head + changed), rows_.begin() + head);
        // No role list is given, because a different person now stands in these rows and every
        // role may differ.
        emit dataChanged(index(head), index(head + changed - 1));
    }
    if (oldSize != newSize) emit countChanged();
}

void PeoplePickModel::chosenChanged() {
    // An empty list has no last row to name in the signal.
    if (rows_.empty()) return;
    // The accessible text is included because it ends in ", chosen" for a selected row.
    emit dataChanged(index(0), index(static_cast<int>(rows_.size()) - 1), {SelectedRole, AccessibleRole});
}

int PeoplePickModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QString PeoplePickModel::subtitle(const PersonSummary& person) {
    QStringList parts;
    if (person.isGroup) {
        for (const auto& [address, name] : person.memberNames) parts << QString::fromStdString(name);
        // Compares code units, not locale order, so "Zoe" sorts before "ana".
        std::sort(parts.begin(), parts.end());
        return parts.join(QStringLiteral(", "));
    }
    // Handles that differ only in how they are written ("+13125550160" and
    // "13125550160") show one form, once.
    for (const std::string& address : person.addresses()) {
        const QString shown = QString::fromStdString(displayHandle(address));
        if (!parts.contains(shown)) parts << shown;
    }
    return parts.join(QStringLiteral(" \u00B7 "));
}

QVariant PeoplePickModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    // The position is not checked here, so the rows given to setRows must be valid for the current
    // people vector.
    const PersonSummary& person = (*people_)[rows_[static_cast<std::size_t>(index.row())]];
    const bool selected = chosen_->count(person.id) > 0;
    switch (role) {
    case EntryIdRole: return QString::fromStdString(person.id);
    case NameRole: return QString::fromStdString(person.name);
    case SubtitleRole: return subtitle(person);
    // Grouped the way the default locale does it, such as "1,234" in US English; the accessible
    // text below uses plain digits.
    case CountTextRole: return QLocale().toString(static_cast<qlonglong>(person.messageCount));
    case LastTextRole: return person.last ? DateFormats::shared().mediumDate(*person.last) : QString{};
    case SelectedRole: return selected;
    case IsGroupRole: return person.isGroup;
    case PhotoRole:
        if (!person.imageData || person.imageData->empty()) return QString{};
        // Encoding keeps an id in one piece inside the address: "a/b" becomes "a%2Fb", which
        // PeoplePictures::requestImage decodes again.
        return photoPrefix_ + QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(person.id)));
    case AccessibleRole:
        return QString::fromStdString(person.name) + QStringLiteral(", ") + QString::number(person.messageCount) +
               QStringLiteral(" messages") + (selected ? QStringLiteral(", chosen") : QString{});
    default: return {};
    }
}

QHash<int, QByteArray> PeoplePickModel::roleNames() const {
    return {{EntryIdRole, "entryId"},     {NameRole, "name"},         {SubtitleRole, "subtitle"},
            {CountTextRole, "countText"}, {LastTextRole, "lastText"}, {SelectedRole, "selected"},
            {IsGroupRole, "isGroup"},     {PhotoRole, "photo"},       {AccessibleRole, "accessibleName"}};
}

}  // namespace saylark::app
