/*
 * Turns the plain ids and names that QML passes into typed navigation values, and tells by type
 * which destination such a value opens. Makers that can fail return an invalid QVariant, which
 * destinationOf reports as None. Topics are looked up by position in one of the archive's two
 * lists.
 */
#include "conversation/NavigationValues.hpp"

namespace saylark::app {
namespace {

// The pointer leads into the model's own archive, so it is used at once and not kept. A null model
// or an id outside the chosen list gives null.
const Topic* topicOf(const ConversationModel* model, qint64 id, bool general) {
    if (!model) return nullptr;
    const auto& list = general ? model->archive().categories : model->archive().topics;
    if (id < 0 || id >= static_cast<qint64>(list.size())) return nullptr;
    return &list[static_cast<std::size_t>(id)];
}

}  // namespace

QString CollectionValue::name() const { return toQString(info(collection).rawValue); }
QString CollectionValue::title() const { return toQString(info(collection).title); }
QString CollectionValue::symbol() const { return toQString(info(collection).symbol); }

// The match with the raw value is exact, including upper and lower case.
std::optional<Collection> collectionNamed(const QString& name) {
    for (Collection c : allCollections)
        if (name == toQString(info(c).rawValue)) return c;
    return std::nullopt;
}

NavigationValues::Destination NavigationValues::destinationOf(const QVariant& value) const {
    // Types are compared exactly and nothing is converted, so a new kind of route needs its own
    // line here.
    const QMetaType type = value.metaType();
    if (type == QMetaType::fromType<SessionRoute>()) return Destination::Session;
    if (type == QMetaType::fromType<TopicRoute>()) return Destination::Topic;
    if (type == QMetaType::fromType<CollectionValue>()) return Destination::Collection;
    if (type == QMetaType::fromType<ExportRequest>()) return Destination::Export;
    return Destination::None;
}

SessionRoute NavigationValues::sessionRoute(qint64 session, qint64 focus) const {
    // A negative focus, such as the default -1, becomes no focus; 0 is a real message index.
    return SessionRoute{session, focus >= 0 ? std::optional<std::int64_t>(focus) : std::nullopt};
}

QVariant NavigationValues::topicRoute(ConversationModel* model, qint64 topicId, bool general) const {
    const Topic* topic = topicOf(model, topicId, general);
    return topic ? QVariant::fromValue(TopicRoute{*topic, general}) : QVariant();
}

QVariant NavigationValues::collection(const QString& name) const {
    const auto c = collectionNamed(name);
    return c ? QVariant::fromValue(CollectionValue{*c}) : QVariant();
}

QVariant NavigationValues::exportWhole(ConversationModel* model) const {
    // A conversation with no messages still gives a valid request, with an empty list; only a null
    // model gives none.
    return model ? QVariant::fromValue(ExportRequest::whole(model->count())) : QVariant();
}

QVariant NavigationValues::exportTopic(ConversationModel* model, qint64 topicId, bool general) const {
    const Topic* topic = topicOf(model, topicId, general);
    // The topic and the archive come from the same model, so the topic's session numbers refer to
    // the sessions searched.
    return topic ? QVariant::fromValue(ExportRequest::topic(model->archive(), *topic)) : QVariant();
}

}  // namespace saylark::app
