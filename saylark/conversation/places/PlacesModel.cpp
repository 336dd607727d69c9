/*
 * Offers a conversation's places in two forms: list rows read through data, and pins for a map.
 * rebuild fills both from the conversation's archive, newest member first; a row exists for each
 * member of the places collection, a pin only where the coordinates can be drawn. Rows hold
 * message indexes and look the message up on each read, while pins carry their own copies of title
 * and position.
 */
#include "conversation/places/PlacesModel.hpp"

#include <cmath>

#include "conversation/ConversationModel.hpp"
#include "SaylarkCore/archive/DisplayHelpers.hpp"
#include "design/DateFormats.hpp"

namespace saylark::app {

// The label wins over the source; a message without a place gets the same words as a shared one.
QString placeTitle(const Message& message) {
    if (message.place && message.place->label) return QString::fromStdString(*message.place->label);
    if (message.place && message.place->source == Place::Source::photo) return QStringLiteral("Photo location");
    return QStringLiteral("Shared location");
}

QString placeSymbol(const Message& message) {
    if (!message.place) return QStringLiteral("mappin");
    switch (message.place->source) {
    case Place::Source::photo: return QStringLiteral("camera.fill");
    case Place::Source::sharedLocation: return QStringLiteral("location.fill");
    case Place::Source::address: break;
    }
    return QStringLiteral("mappin");
}

// Both coordinates must be present, finite and in range, limits included. A pole passes here and
// is clamped later by mercator.
bool hasMapCoordinates(const Place& place) {
    return place.latitude && place.longitude && std::isfinite(*place.latitude) && std::isfinite(*place.longitude) &&
           std::abs(*place.latitude) <= 90.0 && std::abs(*place.longitude) <= 180.0;
}

PlacesModel::PlacesModel(QObject* parent) : QAbstractListModel(parent) {}

void PlacesModel::setConversation(ConversationModel* conversation) {
    if (conversation_ == conversation) return;
    // The rows are replaced inside the reset so that views drop their old indexes. changed follows
    // it, when the pins are complete and a listening map can read them.
    beginResetModel();
    conversation_ = conversation;
    rebuild();
    endResetModel();
    emit changed();
}

void PlacesModel::rebuild() {
    rows_.clear();
    pins_.clear();
    if (!conversation_) return;
    const ThreadArchive& archive = conversation_->archive();
    const auto& members = conversation_->members(Collection::places);
    // Copied back to front, which gives the order that PlaceMap relies on to lay newer pins on
    // top.
    rows_.assign(members.rbegin(), members.rend());
    for (const std::int64_t index : rows_) {
        const Message& message = archive.messages[static_cast<std::size_t>(index)];
        // Skipped places keep their row, so a pin's position in pins_ can differ from its row; its
        // first value, the message index, links the two.
        if (!message.place || !hasMapCoordinates(*message.place)) continue;
        const Place& place = *message.place;
        // An unlabelled place is titled with its date, unlike its row, which placeTitle names by
        // source.
        pins_.push_back(
            {index, *place.latitude, *place.longitude,
             place.label ? QString::fromStdString(*place.label) : DateFormats::shared().mediumDate(message.date),
             place.source == Place::Source::photo ? QStringLiteral("camera.fill") : QStringLiteral("mappin")});
    }
}

int PlacesModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant PlacesModel::data(const QModelIndex& index, int role) const {
    if (!conversation_ || !index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
    const std::int64_t messageIndex = rows_[static_cast<std::size_t>(index.row())];
    const ThreadArchive& archive = conversation_->archive();
    const Message& message = archive.messages[static_cast<std::size_t>(messageIndex)];
    switch (role) {
    case messageRole: return QVariant::fromValue(messageIndex);
    case sessionRole: return QVariant::fromValue(message.session);
    case titleRole: return placeTitle(message);
    case symbolRole: return placeSymbol(message);
    case lineRole:
        return QString::fromStdString(senderName(archive, message)) + QStringLiteral(" · ") +
               DateFormats::shared().dateTime(message.date);
    default: return {};
    }
}

QHash<int, QByteArray> PlacesModel::roleNames() const {
    return {{messageRole, "messageIndex"},
            {sessionRole, "session"},
            {titleRole, "title"},
            {symbolRole, "symbol"},
            {lineRole, "line"}};
}

void PlacesModel::refreshNames() {
    // Of the roles only the line holds a sender's name, so views need to read nothing else again.
    // An empty list has no first or last row to report.
    if (!rows_.empty()) emit dataChanged(index(0), index(static_cast<int>(rows_.size()) - 1), {lineRole});
}

}  // namespace saylark::app
