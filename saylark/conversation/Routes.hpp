#pragma once
// The navigation values of the reading pages: a session page (the session's
// index and the message in focus, if any) and a topic page (the topic and
// whether it was chosen among the areas of life). Plain values, equal
// memberwise, hashable; QML sees them as value types made by
// NavigationValues and hands them to the screen's show().
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <cstdint>
#include <functional>
#include <optional>

#include "SaylarkCore/base/Hashing.hpp"
#include "SaylarkCore/archive/Records.hpp"

namespace saylark::app {

struct SessionRoute {
    Q_GADGET
    QML_VALUE_TYPE(sessionRoute)
    Q_PROPERTY(qint64 session READ sessionIndex CONSTANT)
    Q_PROPERTY(bool hasFocus READ hasFocus CONSTANT)
    // -1 without focus.
    Q_PROPERTY(qint64 focus READ focusIndex CONSTANT)

public:
    std::int64_t session = 0;
    std::optional<std::int64_t> focus;

    qint64 sessionIndex() const { return session; }
    bool hasFocus() const { return focus.has_value(); }
    qint64 focusIndex() const { return focus.value_or(-1); }
    friend bool operator==(const SessionRoute&, const SessionRoute&) = default;
};

struct TopicRoute {
    Q_GADGET
    QML_VALUE_TYPE(topicRoute)
    Q_PROPERTY(qint64 topicId READ topicId CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool general READ isGeneral CONSTANT)

public:
    Topic topic;
    bool general = false;

    qint64 topicId() const { return topic.id; }
    QString title() const { return QString::fromStdString(topic.title); }
    bool isGeneral() const { return general; }
    friend bool operator==(const TopicRoute&, const TopicRoute&) = default;
};

}  // namespace saylark::app

// The session, then whether there is a focus and, when there is, its value.
template <>
struct std::hash<saylark::app::SessionRoute> {
    std::size_t operator()(const saylark::app::SessionRoute& r) const {
        return r.focus ? saylark::hashAll(r.session, true, *r.focus) : saylark::hashAll(r.session, false);
    }
};

// The topic's hash, then the flag.
template <>
struct std::hash<saylark::app::TopicRoute> {
    std::size_t operator()(const saylark::app::TopicRoute& r) const { return saylark::hashAll(r.topic, r.general); }
};
