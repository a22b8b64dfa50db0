/*
 * Keeps an unsorted list of timers; each update scans it repeatedly for the earliest due one and
 * runs its callback. The creation counter breaks ties and marks timers too new for the running
 * update. The clock moves only in update, so delays count from the last update's time.
 */
#include "platform/timers.h"

#include <algorithm>

namespace morvel::platform {

TimerQueue::TimerId TimerQueue::after(double delayMs, Callback cb) {
    TimerId id = nextId_++;
    timers_.push_back({id, nowMs_ + std::max(0.0, delayMs), 0, 1, std::move(cb), nextOrder_++});
    return id;
}

TimerQueue::TimerId TimerQueue::every(double periodMs, Callback cb, int iterations) {
    TimerId id = nextId_++;
    // At least 1 ms, because update treats a period of 0 as a one-shot.
    double p = std::max(1.0, periodMs);
    timers_.push_back({id, nowMs_ + p, p, iterations, std::move(cb), nextOrder_++});
    return id;
}

void TimerQueue::cancel(TimerId id) {
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [id](const Timer& t) { return t.id == id; }),
                  timers_.end());
}

bool TimerQueue::pending(TimerId id) const {
    return std::any_of(timers_.begin(), timers_.end(), [id](const Timer& t) { return t.id == id; });
}

void TimerQueue::update(double nowMs) {
    nowMs_ = nowMs;
    uint64_t barrier = nextOrder_;  // timers made from here on wait for the next update
    for (;;) {
        auto due = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it) {
            if (it->order >= barrier || it->dueMs > nowMs) continue;
            if (due == timers_.end() || it->dueMs < due->dueMs ||
                (it->dueMs == due->dueMs && it->order < due->order))
                due = it;
        }
        if (due == timers_.end()) return;
        // Copied before the call: the callback may add or cancel timers, which would invalidate
        // the iterator.
        Callback cb = due->cb;
        TimerId id = due->id;
        if (due->periodMs > 0 && due->remaining != 1) {
            // Steps from the due time, not from now, so a late update catches up: with period 100
            // and due at 100, update(350) runs it three times and leaves it due at 400.
            due->dueMs += due->periodMs;
            if (due->remaining > 1) due->remaining--;
        } else {
            timers_.erase(due);
        }
        cb();
        (void)id;
    }
}

}  // namespace morvel::platform
