#pragma once
// A stack of objects set aside for reuse: work that needs a buffer again
// takes one whose memory has been touched before, where fresh memory takes a
// trap into the kernel on each page's first touch. Safe to use from many
// threads at once.

#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace saylark {

template <typename T>
class SparePool {
public:
    // The object set aside last, or nothing when none is.
    std::optional<T> take() {
        const std::scoped_lock hold(lock_);
        if (spare_.empty()) return std::nullopt;
        std::optional<T> object(std::move(spare_.back()));
        spare_.pop_back();
        return object;
    }
    // Sets an object aside for a later take; the caller empties it first.
    void keep(T&& object) {
        const std::scoped_lock hold(lock_);
        spare_.push_back(std::move(object));
    }

private:
    std::mutex lock_;
    std::vector<T> spare_;
};

}  // namespace saylark
