#include "platform/haptics.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "base/log.h"

namespace morvel::platform {

namespace {

/// How the phones' taptic impacts feel on a rumble motor: strength 0 … 1 and length in ms.
struct ImpactFeel {
    const char* style;
    double strength;
    int ms;
};

constexpr ImpactFeel kImpacts[] = {{"light", 0.35, 20}, {"medium", 0.6, 30}, {"heavy", 1.0, 45}};
constexpr double kVibrationStrength = 0.8;

}  // namespace

struct Haptics::Impl {
    bool subsystem = false;
    SDL_GameController* controller = nullptr;  // owned; one that can rumble, or null
};

Haptics::Haptics(bool useControllers) : impl_(std::make_unique<Impl>()) {
    if (!useControllers) return;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        log("haptics: no game controllers (" + std::string(SDL_GetError()) + ")");
        return;
    }
    impl_->subsystem = true;
    for (int i = 0; i < SDL_NumJoysticks() && !impl_->controller; i++) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* c = SDL_GameControllerOpen(i);
        if (!c) continue;
        if (SDL_GameControllerHasRumble(c)) {
            impl_->controller = c;
            log("haptics: rumbles", SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "a controller");
        } else {
            SDL_GameControllerClose(c);
        }
    }
}

Haptics::~Haptics() {
    if (impl_->controller) SDL_GameControllerClose(impl_->controller);
    if (impl_->subsystem) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool Haptics::hasRumble() const { return impl_->controller != nullptr; }

void Haptics::impact(const std::string& style, int frame) {
    recorded_.push_back({"impact", style, 0, frame});
    auto feel = std::find_if(std::begin(kImpacts), std::end(kImpacts),
                             [&](const ImpactFeel& f) { return style == f.style; });
    if (feel == std::end(kImpacts)) {
        log("haptics: unknown impact style", style);
        return;
    }
    rumble(feel->strength, feel->ms);
}

void Haptics::vibrate(int ms, int frame) {
    recorded_.push_back({"vibration", "", ms, frame});
    if (ms > 0) rumble(kVibrationStrength, ms);
}

void Haptics::rumble(double strength, int ms) {
    if (!impl_->controller) return;
    auto level = static_cast<Uint16>(std::lround(std::clamp(strength, 0.0, 1.0) * 0xFFFF));
    // Both motors alike: controllers differ in which one is the strong one.
    if (SDL_GameControllerRumble(impl_->controller, level, level, static_cast<Uint32>(ms)) != 0)
        log("haptics: rumble failed (" + std::string(SDL_GetError()) + ")");
}

}  // namespace morvel::platform
