/*
 * Defers steps through Qt timers or through a queue that runs only inside advance().
 */
#include "services/Scheduler.hpp"

#include <QTimer>
#include <algorithm>
#include <cmath>

namespace saylark::app {

void EventLoopScheduler::after(double seconds, QObject* context, std::function<void()> step) {
    const int ms = static_cast<int>(std::lround(std::max(seconds, 0.0) * 1000));
    QTimer::singleShot(ms, context, std::move(step));
}

void ManualClock::after(double seconds, QObject* context, std::function<void()> step) {
    steps_.push_back({now_ + std::max(seconds, 0.0), next_++, context, std::move(step)});
}

void ManualClock::advance(double seconds) {
    const double until = now_ + seconds;
    for (;;) {
        // Steps queued by a running step join the same walk.
        auto due = std::min_element(steps_.begin(), steps_.end(), [](const Step& a, const Step& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        // The tolerance absorbs rounding: ten advances of 0.1 add up to slightly under 1.0, yet
        // still reach a step due at 1.0.
        if (due == steps_.end() || due->due > until + 1e-9) break;
        // Taken out before it runs, because the step may call after() and reallocate steps_.
        Step step = std::move(*due);
        steps_.erase(due);
        now_ = std::max(now_, step.due);
        if (step.context) step.run();
    }
    now_ = until;
}

}  // namespace saylark::app
