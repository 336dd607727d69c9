#pragma once
// The "Photos" page's cells: every image and video attachment of the photos
// collection, oldest message first, a message's pictures in stored order.
//
// A cell names its picture by message and attachment index only; the
// thumbnail comes from the open conversation's image provider, which never
// reads this model.
//
// What a cell shows until its thumbnail is ready (or when it has none) is
// decided here, once per cell, from the files on disk: a cell whose preview
// or file is there only waits for its decode and shows a neutral surface;
// "In iCloud" is kept for a picture with neither.
//
// Main thread only, like the model it reads.
#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <cstdint>
#include <filesystem>
#include <utility>
#include <vector>

#include "conversation/ConversationModel.hpp"

namespace saylark::app {

// The image and video attachments of one message, as (message, attachment) indices.
std::vector<std::pair<std::int64_t, std::int64_t>> photoAttachments(const ThreadArchive& archive, std::int64_t message);

// The placeholder of a cell.
enum class CellPlaceholder {
    neutral,   // a preview or the file is there: the thumbnail is on its way
    video,     // a video: "Video"
    inCloud,   // neither a stored preview nor its file: "In iCloud"
    notShown,  // its source file is not its own: "Not shown"
};
CellPlaceholder cellPlaceholder(const std::filesystem::path& folder, const Attachment& attachment);

// The cell width of an adaptive grid: as many columns of at least `minimum`
// as fit `width` with `gap` between them, the gaps held inside the cells.
double photoCellSize(double width, double minimum, double gap);

class PhotoGridModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(saylark::app::ConversationModel* conversation READ conversation WRITE setConversation NOTIFY changed)
    Q_PROPERTY(int count READ count NOTIFY changed)

public:
    enum Role { messageRole = Qt::UserRole + 1, attachmentRole, videoRole, nameRole, placeholderRole };

    explicit PhotoGridModel(QObject* parent = nullptr);

    ConversationModel* conversation() const { return conversation_; }
    void setConversation(ConversationModel* conversation);
    int count() const { return static_cast<int>(cells_.size()); }
    const std::vector<std::pair<std::int64_t, std::int64_t>>& cells() const { return cells_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE double cellSize(double width) const { return photoCellSize(width, 104, 3); }

signals:
    void changed();

private:
    QPointer<ConversationModel> conversation_;
    std::vector<std::pair<std::int64_t, std::int64_t>> cells_;
    // Per cell, worked out when first asked for; -1 until then.
    mutable std::vector<std::int8_t> placeholders_;
};

}  // namespace saylark::app
