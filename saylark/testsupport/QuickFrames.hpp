#pragma once
// Shared by the application's benchmarks that show a Qt Quick window:
// waiting for its next frame. Main thread only.
#include <QEventLoop>
#include <QObject>
#include <QQuickWindow>
#include <QTimer>

namespace saylark::app::QuickFrames {

// Asks for a frame and runs the event loop until it is on screen, or two
// seconds have passed. update(), not requestUpdate(): the scene graph draws
// a frame only when it was told something may have changed.
inline void next(QQuickWindow* window) {
    QEventLoop loop;
    auto done = QObject::connect(window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    window->update();
    loop.exec();
    QObject::disconnect(done);
}

}  // namespace saylark::app::QuickFrames
