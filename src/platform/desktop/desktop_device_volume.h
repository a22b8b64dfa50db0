#pragma once
#include <optional>

#include "platform/device_volume.h"

namespace morvel::platform {

/// The desktop's stand-in for a phone's media volume: a value of its own, starting at half,
/// whose changes are logged (the computer's mixer is left alone).
class DesktopDeviceVolume final : public DeviceVolume {
public:
    std::optional<double> volume() const override { return volume_; }
    bool setVolume(double volume) override;

private:
    double volume_ = 0.5;
};

}  // namespace morvel::platform
