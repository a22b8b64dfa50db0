#pragma once
#include <nlohmann/json.hpp>

#include "game/context/game_context.h"

namespace morvel::game {

/// What the special levels keep across levels: the Robo Chef panel with the robot's
/// 1000 ms taps, and the torch the game draws while a desktop's flashlight is on.
class SpecialLevels {
public:
    /// Built once at start-up, hidden; the robot's timer runs for as long as the game runs.
    void build(GameContext& ctx);
    /// The panel follows the robot's mode, the torch the flashlight.
    void frame(GameContext& ctx);
    void dump(const GameContext& ctx, nlohmann::json& out) const;

private:
    void tick(GameContext& ctx);

    std::shared_ptr<scene::RectNode> panel_;
    scene::TextNodePtr panelText_;
    scene::GroupPtr torch_;
    bool beganTurn_ = true;  ///< the next robot touch is a "began"
    int robotTouches_ = 0;
};

}  // namespace morvel::game
