#pragma once
// Ending the application when the session asks it to: SIGTERM (logout,
// shutdown), SIGINT (Ctrl+C in a terminal) and SIGHUP (its terminal went
// away) are announced by `received` on the main thread, so the caller can
// end the application as closing its window does (a running save stops,
// the open database's snapshot is removed) instead of dying with a copy of
// someone's messages left in the temporary folder.
//
// The handler does nothing but write the signal's number to a pipe (the
// self-pipe pattern, async-signal-safe); a socket notifier on the thread
// that made the object reads it there. One object at a time, made and
// destroyed on the main thread; destroying it restores the default actions.
#include <QObject>
#include <QSocketNotifier>
#include <memory>

namespace saylark::app {

class QuitSignals : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; without a pipe (no descriptors left) the
    // signals keep their default actions.
    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;

    // The exit status of an application ended by `signal`, as a shell
    // reports a process the signal ended (128 + its number).
    static int exitStatus(int signal) { return 128 + signal; }

signals:
    void received(int signal);

private:
    void readPending();

    int readEnd_ = -1;
    int writeEnd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace saylark::app
