#include "conversation/NavigationValues.hpp"

namespace saylark::app {
namespace {

QString text(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

const Topic* topicOf(const ConversationModel* model, qint64 id, bool general) {
    if (!model) return nullptr;
    const auto& list = general ? model->archive().categories : model->archive().topics;
    if (id < 0 || id >= static_cast<qint64>(list.size())) return nullptr;
    return &list[static_cast<std::size_t>(id)];
}

}  // namespace

QString CollectionValue::name() const { return text(info(collection).rawValue); }
QString CollectionValue::title() const { return text(info(collection).title); }
QString CollectionValue::symbol() const { return text(info(collection).symbol); }

std::optional<Collection> collectionNamed(const QString& name) {
    for (Collection c : allCollections)
        if (name == text(info(c).rawValue)) return c;
    return std::nullopt;
}

QString NavigationValues::kindOf(const QVariant& value) const {
    const QMetaType type = value.metaType();
    if (type == QMetaType::fromType<SessionRoute>()) return QStringLiteral("SessionRoute");
    if (type == QMetaType::fromType<TopicRoute>()) return QStringLiteral("TopicRoute");
    if (type == QMetaType::fromType<CollectionValue>()) return QStringLiteral("Collection");
    if (type == QMetaType::fromType<ExportRequest>()) return QStringLiteral("ExportRequest");
    return {};
}

SessionRoute NavigationValues::sessionRoute(qint64 session, qint64 focus) const {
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
    return model ? QVariant::fromValue(ExportRequest::whole(model->count())) : QVariant();
}

QVariant NavigationValues::exportTopic(ConversationModel* model, qint64 topicId, bool general) const {
    const Topic* topic = topicOf(model, topicId, general);
    return topic ? QVariant::fromValue(ExportRequest::topic(model->archive(), *topic)) : QVariant();
}

}  // namespace saylark::app
