#pragma once
#include <ctime>

namespace morvel::platform {

/// The wall clock: today's date and time (not the game's frame clock).
class Clock {
public:
    virtual ~Clock() = default;
    /// Seconds since the epoch.
    virtual std::time_t now() const = 0;
    /// `now()` as the device's local date and time.
    virtual std::tm localNow() const = 0;
};

}  // namespace morvel::platform
