/*
 * Serves the library's items to Qt views, one row each, through named roles. `items_` and
 * `folders_` are parallel: row n uses entry n of both, and `replace` swaps them together inside a
 * model reset. The two photo roles look at the disk on each request, while the others answer from
 * the item in memory.
 */
#include "library/LibraryListModel.hpp"

#include <sys/stat.h>

#include <QUrl>

#include "design/CountTexts.hpp"
#include "design/DateFormats.hpp"

namespace saylark::app {

QString metaLine(const LibraryItem& item) {
    QString line = messageCountText(static_cast<qint64>(item.messageCount));
    if (item.first) line += QStringLiteral(" \u00B7 ") + yearRangeText(*item.first, item.last.value_or(*item.first));
    return line;
}

// The list is flat, so a valid parent, which is itself a row, has no children.
int LibraryListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant LibraryListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= count()) return {};
    const LibraryItem& item = items_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case IdRole: return QString::fromStdString(item.id.text());
    case Qt::DisplayRole:
    case TitleRole: return item.shownTitle();
    case MetaRole: return metaLine(item);
    case IsGroupRole: return item.isGroup;
    case IsSampleRole: return item.isSample;
    case PhotoRole: {
        // Rows without a photo file show initials without asking for one.
        const std::filesystem::path photo = folders_[static_cast<std::size_t>(index.row())] / "them.jpg";
        std::error_code ec;
        return std::filesystem::is_regular_file(photo, ec) ? QString::fromStdString(photo.string()) : QString();
    }
    case PhotoVersionRole: {
        // A photo is written anew whole, to a new file put in the old one's
        // place: its file number changes with each write, even within the
        // clock's tick that times both.
        struct stat st {};
        const std::filesystem::path photo = folders_[static_cast<std::size_t>(index.row())] / "them.jpg";
        // If the photo cannot be examined the version is empty. Otherwise file number 812 changed
        // at 1700 s and 5 ns gives "812-1700-5".
        if (::stat(photo.c_str(), &st) != 0) return QString();
        return QStringLiteral("%1-%2-%3").arg(st.st_ino).arg(st.st_mtim.tv_sec).arg(st.st_mtim.tv_nsec);
    }
    case CountRole: return static_cast<qint64>(item.messageCount);
    default: return {};
    }
}

QHash<int, QByteArray> LibraryListModel::roleNames() const {
    return {{IdRole, "itemId"},          {TitleRole, "title"},
            {MetaRole, "meta"},          {IsGroupRole, "isGroup"},
            {IsSampleRole, "isSample"},  {PhotoRole, "photo"},
            {CountRole, "messageCount"}, {PhotoVersionRole, "photoVersion"}};
}

void LibraryListModel::replace(std::vector<LibraryItem> items, std::vector<std::filesystem::path> folders) {
    const int before = count();
    beginResetModel();
    items_ = std::move(items);
    folders_ = std::move(folders);
    // `data` indexes `folders_` with a row checked only against `items_`, so the lengths must
    // match. Missing folders become empty paths and extra ones are cut.
    folders_.resize(items_.size());
    endResetModel();
    // Sent after the reset has ended, so a listener already sees the new rows. Replacing 5 rows
    // with 5 others resets the model without this signal.
    if (before != count()) emit countChanged();
}

}  // namespace saylark::app
