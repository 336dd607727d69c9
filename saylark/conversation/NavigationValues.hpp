#pragma once
// The values pages push on the conversation screen's stack, for QML: a
// "Find again" collection as a value, and the singleton NavigationValues that
// makes every kind (collections, session and topic routes, export requests)
// and tells which destination a value is, which the screen uses to find the
// page that declares it. Main thread only.
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "conversation/ConversationModel.hpp"
#include "conversation/ExportRequest.hpp"
#include "conversation/Routes.hpp"

class QQmlEngine;
class QJSEngine;

namespace saylark::app {

// One of the eight collections as a navigation value.
struct CollectionValue {
    Q_GADGET
    QML_VALUE_TYPE(collectionValue)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString symbol READ symbol CONSTANT)
    Q_PROPERTY(int tintIndex READ tintIndex CONSTANT)

public:
    Collection collection = Collection::photos;

    QString name() const;
    QString title() const;
    QString symbol() const;
    int tintIndex() const { return info(collection).topicColorIndex; }
    friend bool operator==(const CollectionValue&, const CollectionValue&) = default;
};

// The collection of a raw value ("photos", "links", ...).
std::optional<Collection> collectionNamed(const QString& name);

class NavigationValues : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    // What a navigation value opens.
    enum class Destination {
        None,        // not a navigation value
        Session,     // a SessionRoute: one session's messages
        Topic,       // a TopicRoute: one topic's page
        Collection,  // a CollectionValue: one "Find again" collection
        Export,      // an ExportRequest: the export sheet
    };
    Q_ENUM(Destination)

    static NavigationValues* create(QQmlEngine*, QJSEngine*) { return new NavigationValues(); }

    Q_INVOKABLE saylark::app::NavigationValues::Destination destinationOf(const QVariant& value) const;

    Q_INVOKABLE saylark::app::SessionRoute sessionRoute(qint64 session, qint64 focus = -1) const;
    // The topic of archive.categories (general) or archive.topics; an invalid
    // QVariant when there is no such topic.
    Q_INVOKABLE QVariant topicRoute(saylark::app::ConversationModel* model, qint64 topicId, bool general) const;
    // An invalid QVariant for a name that is none of the eight.
    Q_INVOKABLE QVariant collection(const QString& name) const;
    Q_INVOKABLE QVariant exportWhole(saylark::app::ConversationModel* model) const;
    Q_INVOKABLE QVariant exportTopic(saylark::app::ConversationModel* model, qint64 topicId, bool general) const;
};

}  // namespace saylark::app
