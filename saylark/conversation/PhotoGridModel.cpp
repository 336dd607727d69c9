/*
 * Flattens a conversation's pictures into list rows, one per image or video attachment, so that a
 * message with three pictures fills three rows. setConversation() builds the rows as pairs of
 * message index and attachment index, and data() follows a pair back into the archive whenever a
 * role is asked for. photoCellSize() stands apart from the model: it is the arithmetic for fitting
 * square cells to a width.
 */
#include "PhotoGridModel.hpp"

#include <algorithm>
#include <cmath>

namespace saylark::app {

std::vector<std::pair<std::int64_t, std::int64_t>> photoAttachments(const ThreadArchive& archive, std::int64_t message) {
    std::vector<std::pair<std::int64_t, std::int64_t>> out;
    if (message < 0 || static_cast<std::size_t>(message) >= archive.messages.size()) return out;
    const auto& attachments = archive.messages[static_cast<std::size_t>(message)].attachments;
    // The index kept is the place among all attachments, not among the pictures: for message 7
    // with some other file, an image and a video, the pairs are (7, 1) and (7, 2).
    for (std::size_t a = 0; a < attachments.size(); ++a) {
        if (attachments[a].kind == AttachmentKind::image || attachments[a].kind == AttachmentKind::video) {
            out.emplace_back(message, static_cast<std::int64_t>(a));
        }
    }
    return out;
}

// The result includes the gap after the cell. Width 320, minimum 100 and gap 10 give 330 / 110 = 3
// columns of 110, each a picture of 100. A view narrower than one minimum still gets one column,
// and one without a width yet gets the smallest cell.
double photoCellSize(double width, double minimum, double gap) {
    if (width <= 0) return minimum + gap;
    // n columns fit when n * minimum + (n - 1) * gap <= width.
    const int columns = std::max(1, static_cast<int>(std::floor((width + gap) / (minimum + gap))));
    return (width + gap) / columns;
}

PhotoGridModel::PhotoGridModel(QObject* parent) : QAbstractListModel(parent) {}

void PhotoGridModel::setConversation(ConversationModel* conversation) {
    // Setting the same conversation again does not rebuild the rows.
    if (conversation_ == conversation) return;
    // The rows must change only between the begin and end of the reset, or attached views would
    // hold stale indexes. A null conversation leaves the model empty.
    beginResetModel();
    conversation_ = conversation;
    cells_.clear();
    if (conversation_) {
        for (const std::int64_t message : conversation_->members(Collection::photos)) {
            const auto pictures = photoAttachments(conversation_->archive(), message);
            cells_.insert(cells_.end(), pictures.begin(), pictures.end());
        }
    }
    endResetModel();
    emit changed();
}

int PhotoGridModel::rowCount(const QModelIndex& parent) const {
    // A flat list: rows have no children.
    return parent.isValid() ? 0 : count();
}

QVariant PhotoGridModel::data(const QModelIndex& index, int role) const {
    if (!conversation_ || !index.isValid() || index.row() >= count()) return {};
    // These lookups are unchecked; they rely on the pair having been made from this same archive.
    const auto [m, a] = cells_[static_cast<std::size_t>(index.row())];
    const Attachment& attachment =
        conversation_->archive().messages[static_cast<std::size_t>(m)].attachments[static_cast<std::size_t>(a)];
    switch (role) {
        case messageRole: return QVariant::fromValue(m);
        case attachmentRole: return QVariant::fromValue(a);
        case videoRole: return attachment.kind == AttachmentKind::video;
        case nameRole: return QString::fromStdString(attachment.name);
        default: return {};
    }
}

QHash<int, QByteArray> PhotoGridModel::roleNames() const {
    // QML delegates read the roles by these strings, so a renamed one breaks them without a
    // compile error.
    return {{messageRole, "messageIndex"}, {attachmentRole, "attachmentIndex"}, {videoRole, "isVideo"}, {nameRole, "name"}};
}

}  // namespace saylark::app
