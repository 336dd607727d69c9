#pragma once
// Shared by the application's benchmarks that watch the window stay
// responsive: a 4 ms timer on the main thread, and the longest gap between
// its ticks, which is how long the main thread was busy at one time. Main
// thread only; it sees gaps only while the event loop runs.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <algorithm>

namespace saylark::app {

struct StallWatch {
    StallWatch() {
        timer.setInterval(4);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, now - last);
            last = now;
        });
        clock.start();
        timer.start();
    }
    double longestMs() const { return double(longest) / 1e6; }
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0, longest = 0;
};

}  // namespace saylark::app
