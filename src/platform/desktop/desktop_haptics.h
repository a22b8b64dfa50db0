#pragma once
#include <memory>

#include "platform/haptics.h"

namespace morvel::platform {

/// Haptics of the desktop: a game controller that can rumble (when SDL finds one) rumbles
/// with every impulse; without one it records only.
class DesktopHaptics final : public Haptics {
public:
    /// Looks for a rumble-capable controller (a log line names the one it takes).
    DesktopHaptics();
    ~DesktopHaptics() override;
    DesktopHaptics(const DesktopHaptics&) = delete;
    DesktopHaptics& operator=(const DesktopHaptics&) = delete;

    bool hasRumble() const override;

protected:
    void rumble(double strength, int ms) override;

private:
    struct Controller;
    std::unique_ptr<Controller> controller_;
};

}  // namespace morvel::platform
