#pragma once
#include <algorithm>
#include <optional>

#include "platform/device_volume.h"

namespace morvel::platform {

/// A volume the test controls. Unreadable by default, so the game's "cannot be read" branch
/// runs; `setReadable(true)` lets it be read and set.
class NullDeviceVolume final : public DeviceVolume {
public:
    void setReadable(bool readable) { readable_ = readable; }
    std::optional<double> volume() const override {
        return readable_ ? std::optional<double>(volume_) : std::nullopt;
    }
    bool setVolume(double volume) override {
        if (!readable_) return false;
        volume_ = std::clamp(volume, 0.0, 1.0);
        return true;
    }

private:
    bool readable_ = false;
    double volume_ = 0.5;
};

}  // namespace morvel::platform
