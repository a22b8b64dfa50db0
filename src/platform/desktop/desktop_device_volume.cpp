/*
 * Forwards the volume and logs the value the audio holds afterwards, not the one requested.
 */
#include "platform/desktop/desktop_device_volume.h"

#include "base/log.h"

namespace morvel::platform {

bool DesktopDeviceVolume::setVolume(double volume) {
    audio_.setMasterVolume(volume);
    log("device volume:", audio_.masterVolume());
    return true;
}

}  // namespace morvel::platform
