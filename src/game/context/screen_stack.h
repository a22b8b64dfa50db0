#pragma once
#include <nlohmann/json.hpp>
#include <vector>

#include "game/context/screen.h"

namespace morvel::game {

/// The screens on show, ordered by their layer. Screens are owned elsewhere (they are made
/// once at start-up); the stack only holds them while they are up.
class ScreenStack {
public:
    /// Puts the screen up at its layer's place (nothing when it is up already).
    void show(GameContext& ctx, Screen& screen);
    /// Takes it down (nothing when it is not up).
    void hide(GameContext& ctx, Screen& screen);
    bool isUp(const Screen& screen) const;

    /// A modal screen at the top takes the touch whole; then true comes back and the touch
    /// goes nowhere else.
    bool modalTakes(GameContext& ctx, TouchPhase phase, double x, double y);
    /// The touch goes to every screen that was up when it came, bottom to top.
    void touch(GameContext& ctx, TouchPhase phase, double x, double y);
    /// One step of the per-frame update for every screen that is up, bottom to top.
    void frame(GameContext& ctx, FramePhase phase);
    /// The mouse wheel goes down from the top until a screen takes it; false when none did.
    bool wheel(GameContext& ctx, double notches);
    /// The back key goes down from the top until a screen takes it; false when none did.
    bool backKey(GameContext& ctx);

    /// The screens' names, bottom to top, and each one's own part of the dump.
    void dump(const GameContext& ctx, nlohmann::json& out) const;

private:
    std::vector<Screen*> screens_;
};

}  // namespace morvel::game
