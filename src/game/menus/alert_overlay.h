#pragma once
#include "game/context/screen.h"
#include "scene/rect_node.h"

namespace morvel::game {

struct GameContext;

/// Draws the open system alert in-game (the desktop has no native one) and turns taps on
/// its buttons into answers. It stays at the top of the screen stack; while an alert is
/// open it takes every touch.
class AlertOverlay : public Screen {
public:
    const char* name() const override { return "alerts"; }
    ScreenLayer layer() const override { return ScreenLayer::Alert; }
    bool modal(const GameContext& ctx) const override;
    void touch(GameContext& ctx, TouchPhase phase, double x, double y) override;
    /// A question on screen is answered "no" by the back key, as a phone's dialog is.
    bool backKey(GameContext& ctx) override;
    /// The open alert (or null) in the state dump.
    void dump(const GameContext& ctx, nlohmann::json& out) const override;

    /// Rebuilds the overlay when the open alert changed; call once a frame.
    void update(GameContext& ctx);
    /// A touch while an alert is open belongs to it: true when it was taken.
    bool handleTouch(GameContext& ctx, bool began, bool ended, double x, double y);
    bool open() const { return shownId_ != 0; }

private:
    struct Button {
        double x0, y0, x1, y1;
        int number;
        scene::RectNodePtr background;
    };
    /// The alert drawn now (0: none). Told apart by id: the alert a callback opens may sit
    /// where the answered one sat.
    uint64_t shownId_ = 0;
    std::string shownTitle_, shownMessage_;
    std::vector<Button> buttons_;
    int pressed_ = 0;
};

}  // namespace morvel::game
