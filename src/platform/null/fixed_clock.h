#pragma once
#include <ctime>

#include "platform/clock.h"

namespace morvel::platform {

/// A clock that stands still at a time the test sets. Its local time is the UTC reading of
/// that time, so a test reads the same date on every machine whatever its time zone.
class FixedClock final : public Clock {
public:
    /// Starts at `at` (default 2024-03-01 12:00:00 UTC).
    explicit FixedClock(std::time_t at = 1709294400) : at_(at) {}
    void set(std::time_t at) { at_ = at; }
    void advance(std::time_t seconds) { at_ += seconds; }
    std::time_t now() const override { return at_; }
    std::tm localNow() const override {
        std::tm t{};
        gmtime_r(&at_, &t);
        return t;
    }

private:
    std::time_t at_;
};

}  // namespace morvel::platform
