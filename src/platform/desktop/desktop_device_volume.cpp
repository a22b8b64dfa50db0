#include "platform/desktop/desktop_device_volume.h"

#include <algorithm>

#include "base/log.h"

namespace morvel::platform {

bool DesktopDeviceVolume::setVolume(double volume) {
    volume_ = std::clamp(volume, 0.0, 1.0);
    log("device volume:", volume_);
    return true;
}

}  // namespace morvel::platform
