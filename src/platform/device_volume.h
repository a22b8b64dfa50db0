#pragma once
#include <optional>

namespace morvel::platform {

/// The device's media volume (the phone's volume buttons), not the game's own channels.
class DeviceVolume {
public:
    virtual ~DeviceVolume() = default;
    /// 0 … 1; nothing when the device does not let it be read.
    virtual std::optional<double> volume() const = 0;
    /// Sets it (clamped to 0 … 1); false when the device does not let it be set.
    virtual bool setVolume(double volume) = 0;
};

}  // namespace morvel::platform
