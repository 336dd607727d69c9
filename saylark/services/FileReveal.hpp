#pragma once
// Shows a file in the user's file manager: asks the session bus's
// org.freedesktop.FileManager1 to ShowItems the file's URI; with no session
// bus, no such service or an error reply, starts `xdg-open` on the file's
// folder (the folder as a single argument, never through a shell).
//
// Main thread only. The D-Bus call is asynchronous: `done`, when given, is
// called later on the main thread with whether a file manager or xdg-open
// was started. Nothing is reported to the user on failure.
#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

class QQmlEngine;
class QJSEngine;

namespace saylark::app::FileReveal {

// Reveals `path` (an absolute path of a file or folder).
void reveal(const QString& path, std::function<void(bool started)> done = {});
// The same over a given bus connection (the session bus above).
void reveal(const QString& path, std::function<void(bool started)> done, QDBusConnection bus);

// The folder xdg-open is given for `path`: its parent folder.
QString folderOf(const QString& path);

}  // namespace saylark::app::FileReveal

namespace saylark::app {

// QML face of FileReveal, the singleton `Reveal`.
class RevealHelper : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Reveal)
    QML_SINGLETON
public:
    static RevealHelper* create(QQmlEngine*, QJSEngine*) { return new RevealHelper(); }
    Q_INVOKABLE void reveal(const QString& path);
};

}  // namespace saylark::app
