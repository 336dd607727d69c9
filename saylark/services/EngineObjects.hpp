#pragma once
// Objects a program owns and hands to one QML engine, for the singletons whose
// create() returns them (Library, Router): the program hands each to the
// engine before the engine loads a view that uses it, and keeps it alive
// longer than the engine. Each engine has its own, so a test or benchmark
// gives its engines objects of its own. Main thread only (the engine's).
class QObject;
class QQmlEngine;

namespace saylark::app::EngineObjects {

// Keeps `object` on `engine` under `name`, replacing what was there.
void provide(QQmlEngine& engine, const char* name, QObject* object);
// The object `engine` was given under `name`, from now on owned by C++ (the
// engine never deletes it); null when it was given none.
QObject* provided(QQmlEngine* engine, const char* name);

}  // namespace saylark::app::EngineObjects
