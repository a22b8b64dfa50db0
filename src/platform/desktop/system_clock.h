#pragma once
#include "platform/clock.h"

namespace morvel::platform {

/// The computer's clock and time zone.
class SystemClock final : public Clock {
public:
    std::time_t now() const override { return std::time(nullptr); }
    std::tm localNow() const override {
        std::time_t t = now();
        std::tm local{};
        localtime_r(&t, &local);
        return local;
    }
};

}  // namespace morvel::platform
