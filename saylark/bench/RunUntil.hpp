#pragma once
// Shared by the application's benchmarks that wait for work the window
// starts: the event loop run until a condition holds. Main thread only.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace saylark::app {

// Runs the event loop until `done` holds or `limitMs` have passed; whether
// it holds. It sleeps until each next event, as the application's loop does:
// processEvents' overload with a time limit ignores WaitForMoreEvents and
// would spin, taking a core from the work measured. A timer wakes it now and
// then to look at the limit.
template <typename Done>
bool runUntil(Done done, qint64 limitMs) {
    QElapsedTimer limit;
    limit.start();
    QTimer wake;
    wake.start(50);
    while (!done() && limit.elapsed() < limitMs) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

}  // namespace saylark::app
