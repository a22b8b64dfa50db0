/*
 * Takes the first controller that can rumble, keeps it open for the life of the object and sends
 * the impulses to it. The search happens once, in the constructor, so a controller connected later
 * is not picked up.
 */
#include "platform/desktop/desktop_haptics.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "base/log.h"

namespace morvel::platform {

// What the destructor has to give back; the flag tells whether the SDL subsystem was started at
// all.
struct DesktopHaptics::Controller {
    bool subsystem = false;
    SDL_GameController* pad = nullptr;  // owned; one that can rumble, or null
};

DesktopHaptics::DesktopHaptics() : controller_(std::make_unique<Controller>()) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        log("haptics: no game controllers (" + std::string(SDL_GetError()) + ")");
        return;
    }
    controller_->subsystem = true;
    for (int i = 0; i < SDL_NumJoysticks() && !controller_->pad; i++) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* c = SDL_GameControllerOpen(i);
        if (!c) continue;
        if (SDL_GameControllerHasRumble(c)) {
            controller_->pad = c;
            log("haptics: rumbles", SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "a controller");
        } else {
            // Closed again at once, since only the controller that is kept gets closed by the
            // destructor.
            SDL_GameControllerClose(c);
        }
    }
}

DesktopHaptics::~DesktopHaptics() {
    // The controller goes before the subsystem it belongs to.
    if (controller_->pad) SDL_GameControllerClose(controller_->pad);
    if (controller_->subsystem) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool DesktopHaptics::hasRumble() const { return controller_->pad != nullptr; }

void DesktopHaptics::rumble(double strength, int ms) {
    if (!controller_->pad) return;
    // Clamped first because the result has to fit 16 bits: 0.5 becomes 32768, and 1.0 or more
    // becomes 65535.
    auto level = static_cast<Uint16>(std::lround(std::clamp(strength, 0.0, 1.0) * 0xFFFF));
    // Both motors alike: controllers differ in which one is the strong one.
    if (SDL_GameControllerRumble(controller_->pad, level, level, static_cast<Uint32>(ms)) != 0)
        log("haptics: rumble failed (" + std::string(SDL_GetError()) + ")");
}

}  // namespace morvel::platform
