#pragma once
#include "game/context/screen.h"

namespace morvel::game {

class Play;

/// The exit alert of the back key during play: "Close game" ends the app.
void showExitAlert(GameContext& ctx);

/// The play scene at the bottom of the stack: every touch swings the pan, and during play
/// the back key asks whether to close the game.
class PanScreen : public Screen {
public:
    explicit PanScreen(Play& play) : play_(play) {}
    const char* name() const override { return "play"; }
    ScreenLayer layer() const override { return ScreenLayer::Play; }
    void touch(GameContext& ctx, TouchPhase phase, double x, double y) override;
    bool backKey(GameContext& ctx) override;

private:
    Play& play_;
};

/// The title card over a new level: its first touch dismisses it.
class TitleCardScreen : public Screen {
public:
    explicit TitleCardScreen(Play& play) : play_(play) {}
    const char* name() const override { return "titleCard"; }
    ScreenLayer layer() const override { return ScreenLayer::TitleCard; }
    void touch(GameContext& ctx, TouchPhase phase, double x, double y) override;
    bool backKey(GameContext& ctx) override;

private:
    Play& play_;
};

/// The victory photograph: its photo button, and the tap (or back key) that goes on.
class PhotographScreen : public Screen {
public:
    explicit PhotographScreen(Play& play) : play_(play) {}
    const char* name() const override { return "victory"; }
    ScreenLayer layer() const override { return ScreenLayer::Victory; }
    void touch(GameContext& ctx, TouchPhase phase, double x, double y) override;
    bool backKey(GameContext& ctx) override;

private:
    Play& play_;
};

}  // namespace morvel::game
