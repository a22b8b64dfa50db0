#pragma once
#include <optional>

#include "platform/battery.h"

namespace morvel::platform {

/// A battery whose charge the test sets; none by default.
class NullBattery final : public Battery {
public:
    void setLevel(std::optional<double> level) { level_ = level; }
    std::optional<double> level() const override { return level_; }

private:
    std::optional<double> level_;
};

}  // namespace morvel::platform
