#pragma once
#include <nlohmann/json.hpp>

#include "game/context/game_context.h"
#include "scene/canvas_node.h"

namespace morvel::game {

/// What the special levels keep across levels: the Robo Chef panel with the robot's
/// 1000 ms taps, and the torch the game draws while a desktop's flashlight is on.
class SpecialLevels {
public:
    /// Built once at start-up, hidden; the robot's timer runs for as long as the game runs.
    void build(GameContext& ctx);
    /// The panel follows the robot's mode, the torch the flashlight.
    void frame(GameContext& ctx);
    /// The torch points where the finger is (content units); it starts at the middle.
    void touch(double x, double y);
    void dump(const GameContext& ctx, nlohmann::json& out) const;

private:
    void tick(GameContext& ctx);
    void aimTorch(Vec2 at);

    std::shared_ptr<scene::RectNode> panel_;
    scene::TextNodePtr panelText_;
    scene::GroupPtr torch_;             ///< the room's shade with the lit patch, and its warmth
    scene::CanvasNodePtr shade_;        ///< darkness with the patch erased out of it
    scene::GroupPtr patch_;             ///< the erasing rings, in the shade's units
    scene::GroupPtr warmth_;            ///< rings that warm the patch's colour
    Vec2 torchMiddle_;
    bool beganTurn_ = true;  ///< the next robot touch is a "began"
    int robotTouches_ = 0;
};

}  // namespace morvel::game
