#pragma once
#include <optional>

#include "platform/audio.h"
#include "platform/device_volume.h"

namespace morvel::platform {

/// The desktop's stand-in for a phone's media volume: the game's own master volume (the
/// computer's mixer is left alone). Changes are logged.
class DesktopDeviceVolume final : public DeviceVolume {
public:
    explicit DesktopDeviceVolume(Audio& audio) : audio_(audio) {}
    std::optional<double> volume() const override { return audio_.masterVolume(); }
    bool setVolume(double volume) override;

private:
    Audio& audio_;
};

}  // namespace morvel::platform
