/*
 * Flattens the photos collection into (message, attachment) pairs when a conversation is set, and
 * answers the view's role queries by looking a row's pair up in that conversation's archive. The
 * placeholder needs file checks, so it is found on first request and kept in a vector parallel to
 * the cells; both are rebuilt inside one model reset. The free functions hold the rules for
 * picking attachments, choosing placeholders and sizing cells.
 */
#include "conversation/photos/PhotoGridModel.hpp"

#include <algorithm>
#include <cmath>

#include "library/AttachmentFiles.hpp"

namespace saylark::app {

std::vector<std::pair<std::int64_t, std::int64_t>> photoAttachments(const ThreadArchive& archive, std::int64_t message) {
    std::vector<std::pair<std::int64_t, std::int64_t>> out;
    if (message < 0 || static_cast<std::size_t>(message) >= archive.messages.size()) return out;
    const auto& attachments = archive.messages[static_cast<std::size_t>(message)].attachments;
    for (std::size_t a = 0; a < attachments.size(); ++a) {
        if (attachments[a].kind == AttachmentKind::image || attachments[a].kind == AttachmentKind::video) {
            out.emplace_back(message, static_cast<std::int64_t>(a));
        }
    }
    return out;
}

// The order decides: a video is settled before any file is looked at, and a stored preview
// outranks the state of the source. A picture whose source is absent but whose preview is stored
// is therefore neutral, not inCloud.
CellPlaceholder cellPlaceholder(const std::filesystem::path& folder, const Attachment& attachment) {
    if (attachment.kind == AttachmentKind::video) return CellPlaceholder::video;
    if (AttachmentFiles::storedFile(folder, attachment.preview)) return CellPlaceholder::neutral;
    switch (AttachmentFiles::checkSource(attachment).state) {
    case AttachmentFiles::SourceState::usable: return CellPlaceholder::neutral;
    case AttachmentFiles::SourceState::absent: return CellPlaceholder::inCloud;
    case AttachmentFiles::SourceState::untrusted:
    case AttachmentFiles::SourceState::notPicture: break;
    }
    return CellPlaceholder::notShown;
}

namespace {

QString placeholderName(CellPlaceholder placeholder) {
    switch (placeholder) {
    case CellPlaceholder::video: return QStringLiteral("video");
    case CellPlaceholder::inCloud: return QStringLiteral("inCloud");
    case CellPlaceholder::notShown: return QStringLiteral("notShown");
    case CellPlaceholder::neutral: break;
    }
    return QStringLiteral("neutral");
}

}  // namespace

// Adding one gap to both sides of the fit turns it into n * (minimum + gap) <= width + gap. With
// 104 and 3, a width of 400 gives floor(403 / 107) = 3 columns of about 134.3 each, gap included.
// A width too small for one column still gets one, and a width of zero or less gets a single
// minimum cell.
double photoCellSize(double width, double minimum, double gap) {
    if (width <= 0) return minimum + gap;
    // n columns fit when n * minimum + (n - 1) * gap <= width.
    const int columns = std::max(1, static_cast<int>(std::floor((width + gap) / (minimum + gap))));
    return (width + gap) / columns;
}

PhotoGridModel::PhotoGridModel(QObject* parent) : QAbstractListModel(parent) {}

void PhotoGridModel::setConversation(ConversationModel* conversation) {
    // Setting the same conversation again does not rebuild the cells.
    if (conversation_ == conversation) return;
    beginResetModel();
    conversation_ = conversation;
    cells_.clear();
    placeholders_.clear();
    if (conversation_) {
        for (const std::int64_t message : conversation_->members(Collection::photos)) {
            const auto pictures = photoAttachments(conversation_->archive(), message);
            cells_.insert(cells_.end(), pictures.begin(), pictures.end());
        }
    }
    // One slot per cell, since data() indexes both vectors with the same row.
    placeholders_.assign(cells_.size(), -1);
    endResetModel();
    emit changed();
}

int PhotoGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant PhotoGridModel::data(const QModelIndex& index, int role) const {
    // The QPointer turns null when the conversation is destroyed while the cells stay, so rows
    // must then answer empty.
    if (!conversation_ || !index.isValid() || index.row() >= count()) return {};
    const auto [m, a] = cells_[static_cast<std::size_t>(index.row())];
    const Attachment& attachment =
        conversation_->archive().messages[static_cast<std::size_t>(m)].attachments[static_cast<std::size_t>(a)];
    switch (role) {
    case messageRole: return QVariant::fromValue(m);
    case attachmentRole: return QVariant::fromValue(a);
    case videoRole: return attachment.kind == AttachmentKind::video;
    case nameRole: return QString::fromStdString(attachment.name);
    case placeholderRole: {
        auto& known = placeholders_[static_cast<std::size_t>(index.row())];
        if (known < 0) known = static_cast<std::int8_t>(cellPlaceholder(conversation_->folder(), attachment));
        return placeholderName(static_cast<CellPlaceholder>(known));
    }
    default: return {};
    }
}

QHash<int, QByteArray> PhotoGridModel::roleNames() const {
    return {{messageRole, "messageIndex"},
            {attachmentRole, "attachmentIndex"},
            {videoRole, "isVideo"},
            {nameRole, "name"},
            {placeholderRole, "placeholder"}};
}

}  // namespace saylark::app
