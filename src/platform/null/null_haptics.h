#pragma once
#include "platform/haptics.h"

namespace morvel::platform {

/// Haptics without a motor: the impulses are recorded, nothing is felt.
class NullHaptics final : public Haptics {
public:
    bool hasRumble() const override { return false; }

protected:
    void rumble(double, int) override {}
};

}  // namespace morvel::platform
