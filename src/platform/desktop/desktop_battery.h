#pragma once
#include <optional>
#include <string>

#include "platform/battery.h"

namespace morvel::platform {

/// The computer's batteries as the kernel lists them: each folder below `powerSupplyDir`
/// whose `type` reads "Battery" gives its `capacity` in percent. Several batteries give
/// their mean; a desktop without one gives nothing.
class DesktopBattery final : public Battery {
public:
    explicit DesktopBattery(std::string powerSupplyDir = "/sys/class/power_supply");
    std::optional<double> level() const override;

private:
    std::string dir_;
};

}  // namespace morvel::platform
