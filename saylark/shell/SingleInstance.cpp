/*
 * Passes file paths from a later start to the first over a local socket, as UTF-8 lines. A start
 * calls handOver() first and listen() only when nobody answered, since listen() removes a socket
 * that is in its way; the listener turns the lines it reads into filesReceived.
 */
#include "shell/SingleInstance.hpp"

#include <QLocalSocket>

namespace saylark::app {

SingleInstance::SingleInstance(QString name, QObject* parent) : QObject(parent), name_(std::move(name)) {}

bool SingleInstance::handOver(const QStringList& files) {
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (!socket.waitForConnected(500)) return false;
    // One absolute path per line; an empty message just raises the window.
    socket.write(files.join(QLatin1Char('\n')).toUtf8() + '\n');
    socket.flush();
    socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::listen() {
    // Takes effect only when set before listen().
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_.listen(name_)) {
        // A socket left behind by a crashed run: nobody answered handOver().
        QLocalServer::removeServer(name_);
        if (!server_.listen(name_)) return false;
    }
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                // A line cut off mid-path stays in the socket's buffer until its newline arrives.
                // The lone newline of an empty message passes here and emits an empty list.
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
