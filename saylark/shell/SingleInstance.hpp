#pragma once
// One window per user session: the first start listens on a local socket in
// $XDG_RUNTIME_DIR; a later start hands its file paths to it and exits.
#include <QLocalServer>
#include <QObject>
#include <QStringList>

namespace saylark::app {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QString name, QObject* parent = nullptr);

    // True when another instance took the files (this one should exit).
    bool handOver(const QStringList& files);
    // Starts listening; false when the socket cannot be made.
    bool listen();

signals:
    void filesReceived(const QStringList& files);

private:
    QString name_;
    QLocalServer server_;
};

}  // namespace saylark::app
