#pragma once
#include <vector>

#include "platform/flashlight.h"

namespace morvel::platform {

/// The desktop's stand-in flashlight: always there, its switches logged and recorded, its
/// light an in-game torch the game draws over the level.
class DesktopFlashlight final : public Flashlight {
public:
    bool available() const override { return true; }
    bool setOn(bool on) override;
    bool isOn() const override { return on_; }
    bool drawnByGame() const override { return true; }
    const std::vector<bool>& switches() const override { return switches_; }

private:
    bool on_ = false;
    std::vector<bool> switches_;
};

}  // namespace morvel::platform
