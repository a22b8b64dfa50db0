#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace morvel::platform {

/// One-shot and repeating timers on the game's clock (milliseconds). They fire from
/// `update`, on the game thread, in due-time order (ties in creation order). A level change
/// never cancels them; only `cancel` does.
class TimerQueue {
public:
    using TimerId = uint64_t;
    using Callback = std::function<void()>;

    /// Fires once, delayMs after now.
    TimerId after(double delayMs, Callback cb);
    /// Fires every periodMs; `iterations` 0 repeats for ever.
    TimerId every(double periodMs, Callback cb, int iterations = 0);
    void cancel(TimerId id);
    bool pending(TimerId id) const;
    /// Runs every timer due at or before nowMs. Timers made inside a callback wait for a
    /// later update even when already due, so a 0 ms timer runs on the next frame.
    void update(double nowMs);
    double now() const { return nowMs_; }
    size_t size() const { return timers_.size(); }

private:
    struct Timer {
        TimerId id;
        double dueMs;
        double periodMs;
        int remaining;  // 0 = for ever
        Callback cb;
        uint64_t order;
    };
    std::vector<Timer> timers_;
    TimerId nextId_ = 1;
    uint64_t nextOrder_ = 1;
    double nowMs_ = 0;
};

}  // namespace morvel::platform
