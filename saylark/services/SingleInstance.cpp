#include "services/SingleInstance.hpp"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

namespace saylark::app {

namespace {

// How long a start waits for another start's turn before going on alone.
constexpr int kTurnWaitMs = 5000;

}  // namespace

SingleInstance::SingleInstance(const QString& folder, const QString& name, QObject* parent)
    : QObject(parent),
      socketPath_(QDir(folder).filePath(name + QStringLiteral(".socket"))),
      turn_(QDir(folder).filePath(name + QStringLiteral(".lock"))) {}

QString SingleInstance::privateFolder() { return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation); }

bool SingleInstance::handOver(const QStringList& files) {
    // Without the turn (another start hung while holding it) this one goes
    // on: a second window is better than none.
    turn_.tryLock(kTurnWaitMs);
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (!socket.waitForConnected(500)) return false;
    // One absolute path per line; an empty message just raises the window.
    socket.write(files.join(QLatin1Char('\n')).toUtf8() + '\n');
    socket.flush();
    socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
    turn_.unlock();
    return true;
}

bool SingleInstance::listen() {
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    bool listening = server_.listen(socketPath_);
    if (!listening) {
        // A socket left behind by a crashed run: nobody answered handOver(),
        // and no other start is between its hand-over and its listening.
        QLocalServer::removeServer(socketPath_);
        listening = server_.listen(socketPath_);
    }
    turn_.unlock();
    if (!listening) return false;
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (!socket->canReadLine()) return;
                QStringList files;
                while (socket->canReadLine()) {
                    const QString line = QString::fromUtf8(socket->readLine()).trimmed();
                    if (!line.isEmpty()) files << line;
                }
                emit filesReceived(files);
            });
        }
    });
    return true;
}

}  // namespace saylark::app
