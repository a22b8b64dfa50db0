#pragma once
#include <optional>

namespace morvel::platform {

/// The device's battery charge.
class Battery {
public:
    virtual ~Battery() = default;
    /// Charge 0 … 1; nothing when there is no battery or it cannot be read.
    virtual std::optional<double> level() const = 0;
};

}  // namespace morvel::platform
