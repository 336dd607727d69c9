#pragma once
// Deferred steps of the reading views ("on the next turn", "2.4 seconds
// later"). The application's scheduler queues them on the main event loop;
// tests swap in ManualClock and move time by hand. Main thread only.
#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

namespace saylark::app {

class Scheduler {
public:
    virtual ~Scheduler() = default;
    // Runs `step` once, `seconds` from now (0: the next turn of the loop),
    // unless `context` is gone by then.
    virtual void after(double seconds, QObject* context, std::function<void()> step) = 0;
};

// The event loop's timers.
class EventLoopScheduler final : public Scheduler {
public:
    void after(double seconds, QObject* context, std::function<void()> step) override;
};

// A clock that stands still until advanced; due steps run in time order
// (steps due at the same moment in the order they were queued).
class ManualClock final : public Scheduler {
public:
    void after(double seconds, QObject* context, std::function<void()> step) override;
    // Moves the clock on, running every step that falls due on the way.
    void advance(double seconds);
    double now() const { return now_; }
    std::size_t pending() const { return steps_.size(); }

private:
    struct Step {
        double due;
        std::uint64_t order;
        QPointer<QObject> context;
        std::function<void()> run;
    };
    std::vector<Step> steps_;
    double now_ = 0;
    std::uint64_t next_ = 0;
};

}  // namespace saylark::app
