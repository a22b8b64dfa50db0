#pragma once
#include <cstdint>
#include <functional>

#include "platform/timers.h"

namespace morvel::game {

/// Counts the lives of something that comes and goes: a level, a strip. Timers are never
/// cancelled when a level changes, so a callback made in one life checks that its life is
/// still the current one before it touches anything of it.
class Generation {
public:
    using Token = uint64_t;
    /// A new life begins; the tokens of the old one go stale.
    Token renew() { return ++current_; }
    Token current() const { return current_; }
    bool isCurrent(Token token) const { return token == current_; }

    /// `callback` after `delayMs` of the game clock, unless this life has ended by then.
    platform::TimerQueue::TimerId after(platform::TimerQueue& timers, double delayMs, std::function<void()> callback) const {
        return timers.after(delayMs, [this, token = current_, cb = std::move(callback)] {
            if (isCurrent(token)) cb();
        });
    }

private:
    Token current_ = 0;
};

}  // namespace morvel::game
