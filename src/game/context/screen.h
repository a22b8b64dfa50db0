#pragma once
#include <nlohmann/json.hpp>

#include "game/context/frame_phase.h"

namespace morvel::game {

struct GameContext;

/// Touch phases of the screen-wide touch handler.
enum class TouchPhase { Began, Moved, Ended, Cancelled };

/// Where a screen stands on the stack, bottom to top. A touch reaches the screens in this
/// order, which is the order of the touch handler's branches: the pan swings before the
/// title card goes, the photograph's buttons and the menu see the touch after both.
enum class ScreenLayer { Play, TitleCard, Victory, PauseMenu, Studio, Alert };

/// One screen of the game: the play scene, the title card, the victory photograph, the
/// pause menu, the alerts (and later the studio's menus and editor). The stack routes
/// touches and the back key to the screens it holds.
class Screen {
public:
    virtual ~Screen() = default;
    /// The name the state dump lists it by.
    virtual const char* name() const = 0;
    virtual ScreenLayer layer() const = 0;

    /// Put on the stack / taken off it.
    virtual void enter(GameContext& ctx) {}
    virtual void exit(GameContext& ctx) {}
    /// Its work in one step of the per-frame update (the menu's hints, its held arrows).
    virtual void frame(GameContext& ctx, FramePhase phase) {}
    /// True while it takes every touch for itself (an open alert): the screens below it
    /// see none.
    virtual bool modal(const GameContext& ctx) const { return false; }
    /// A touch in content units.
    virtual void touch(GameContext& ctx, TouchPhase phase, double x, double y) {}
    /// The mouse wheel (notches, positive toward the user); true when this screen took it.
    virtual bool wheel(GameContext& ctx, double notches) { return false; }
    /// The back key (Escape, "b" or a phone's back key); true when this screen took it.
    virtual bool backKey(GameContext& ctx) { return false; }
    /// Its part of the state dump.
    virtual void dump(const GameContext& ctx, nlohmann::json& out) const {}
};

}  // namespace morvel::game
