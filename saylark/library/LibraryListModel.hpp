#pragma once
// The library's items as a list model for the sidebar: one row per item, in
// the store's order, with the texts the row shows already made.
#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>
#include <filesystem>
#include <vector>

#include "library/LibraryItem.hpp"

namespace saylark::app {

// "1,234 messages · 2019–2024": the count in the user's locale, then, when the
// item has a first date, the year range of first and last (or first alone).
QString metaLine(const LibraryItem& item);

class LibraryListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    // PhotoRole: the row's photo file, empty without one; PhotoVersionRole: a
    // text that changes with each write of that file.
    enum Role {
        IdRole = Qt::UserRole + 1,
        TitleRole,
        MetaRole,
        IsGroupRole,
        IsSampleRole,
        PhotoRole,
        CountRole,
        PhotoVersionRole
    };

    explicit LibraryListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return static_cast<int>(items_.size()); }
    const std::vector<LibraryItem>& items() const { return items_; }
    // The folder each row was read from, in the rows' order.
    const std::vector<std::filesystem::path>& folders() const { return folders_; }
    // Replaces every row at once; `folders` holds the folder of each item
    // (its photo is <folder>/them.jpg).
    void replace(std::vector<LibraryItem> items, std::vector<std::filesystem::path> folders);

signals:
    void countChanged();

private:
    std::vector<LibraryItem> items_;
    std::vector<std::filesystem::path> folders_;
};

}  // namespace saylark::app
