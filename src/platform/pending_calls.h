#pragma once
#include <functional>
#include <mutex>
#include <vector>

namespace morvel::platform {

/// Completions waiting for the game thread. Any thread may add one; `runAll` (the game
/// thread, once a frame) runs those added before it started, in order. A call added while
/// they run waits for the next `runAll`, so an answer is never given inside the request.
class PendingCalls {
public:
    void add(std::function<void()> call) {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }
    /// Runs the waiting calls; returns how many ran.
    int runAll() {
        std::vector<std::function<void()>> now;
        {
            std::lock_guard lock(mutex_);
            now.swap(calls_);
        }
        for (auto& call : now) call();
        return static_cast<int>(now.size());
    }
    bool empty() const {
        std::lock_guard lock(mutex_);
        return calls_.empty();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> calls_;
};

}  // namespace morvel::platform
