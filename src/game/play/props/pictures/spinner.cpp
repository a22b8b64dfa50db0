// The loading spinner: the display picture turns a further 30° every 9th frame of the level.
#include "game/play/props/prop_registry.h"
#include "game/context/game_context.h"

namespace morvel::game {

namespace {

class Spinner : public Prop {
public:
    void frame(GameContext& ctx, FramePhase phase) override {
        if (phase == FramePhase::Clocks && ctx.play.levelFrameCount % 9 == 0) nodes.front()->rotation += 30;
    }
    void dump(nlohmann::json& out) const override { out["spinner"] = {{"rotation", nodes.front()->rotation}}; }
};

}  // namespace

std::unique_ptr<Prop> makeSpinner(LevelBuild& build, const ModifierLine& line) {
    auto spinner = std::make_unique<Spinner>();
    spinner->nodes = std::move(makeDisplayPicture(build, line)->nodes);
    return spinner;
}

}  // namespace morvel::game
