/*
 * Keeps the light's state and records every request, even one that changes nothing.
 */
#include "platform/desktop/desktop_flashlight.h"

#include "base/log.h"

namespace morvel::platform {

bool DesktopFlashlight::setOn(bool on) {
    on_ = on;
    switches_.push_back(on);
    log(on ? "flashlight on" : "flashlight off");
    return true;
}

}  // namespace morvel::platform
