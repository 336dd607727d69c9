#pragma once
// One window per user session. The first start listens on a local socket in
// the user's private runtime folder; a later start hands its file paths to
// it and exits. Starts at the same moment (a file manager opening several
// files starts one process each) take turns under a lock file in that
// folder, so exactly one of them listens.
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QStringList>

namespace saylark::app {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `folder` must be private to the user (owner-only): whoever can create
    // files in it can take the place of the running instance.
    SingleInstance(const QString& folder, const QString& name, QObject* parent = nullptr);

    // The user's runtime folder ($XDG_RUNTIME_DIR, which Qt checks is the
    // user's own and owner-only), or empty when there is none.
    static QString privateFolder();

    // True when another instance took the files (this one should exit).
    // Otherwise this start holds the turn until listen().
    bool handOver(const QStringList& files);
    // Starts listening and gives up the turn; false when the socket cannot
    // be made.
    bool listen();

signals:
    void filesReceived(const QStringList& files);

private:
    QString socketPath_;
    QLockFile turn_;
    QLocalServer server_;
};

}  // namespace saylark::app
