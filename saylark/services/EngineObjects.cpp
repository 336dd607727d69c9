/*
 * Keeps each object as a QPointer in a dynamic property of the engine, so provided() yields null,
 * not a dangling pointer, once the object is destroyed.
 */
#include "services/EngineObjects.hpp"

#include <QPointer>
#include <QQmlEngine>
#include <QVariant>

namespace saylark::app::EngineObjects {

void provide(QQmlEngine& engine, const char* name, QObject* object) {
    engine.setProperty(name, QVariant::fromValue(QPointer<QObject>(object)));
}

QObject* provided(QQmlEngine* engine, const char* name) {
    if (!engine) return nullptr;
    QObject* object = engine->property(name).value<QPointer<QObject>>();
    if (object) QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
    return object;
}

}  // namespace saylark::app::EngineObjects
