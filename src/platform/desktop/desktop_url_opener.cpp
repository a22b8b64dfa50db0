/*
 * Hands a link to SDL for the system to open, and logs SDL's reason when that fails.
 */
#include "platform/desktop/desktop_url_opener.h"

#include <SDL.h>

#include "base/log.h"

namespace morvel::platform {

bool DesktopUrlOpener::launch(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) {
        log("_openURL failed", url, "(" + std::string(SDL_GetError()) + ")");
        return false;
    }
    return true;
}

}  // namespace morvel::platform
