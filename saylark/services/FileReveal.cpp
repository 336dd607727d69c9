/*
 * Sends an asynchronous ShowItems call and falls back to opening the parent folder, at once
 * without a bus or from the reply handler on an error. Both paths report through the same `finish`
 * closure, which tolerates an empty `done`.
 */
#include "services/FileReveal.hpp"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace saylark::app::FileReveal {

namespace {

// The result says only that the process started, not that a folder was shown.
bool openFolder(const QString& path) { return QProcess::startDetached(QStringLiteral("xdg-open"), {folderOf(path)}); }

}  // namespace

QString folderOf(const QString& path) { return QFileInfo(path).absolutePath(); }

void reveal(const QString& path, std::function<void(bool started)> done) {
    reveal(path, std::move(done), QDBusConnection::sessionBus());
}

void reveal(const QString& path, std::function<void(bool started)> done, QDBusConnection bus) {
    const auto finish = [done](bool started) {
        if (done) done(started);
    };
    if (!bus.isConnected()) {
        // On this path `done` runs before reveal() returns.
        finish(openFolder(path));
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded)}
         << QString();
    // A call unanswered after 5000 ms finishes as an error, which leads to the fallback.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [watcher, path, finish](QDBusPendingCallWatcher*) {
                         const bool ok = !watcher->isError();
                         watcher->deleteLater();
                         finish(ok || openFolder(path));
                     });
}

}  // namespace saylark::app::FileReveal

namespace saylark::app {

void RevealHelper::reveal(const QString& path) { FileReveal::reveal(path); }

}  // namespace saylark::app
