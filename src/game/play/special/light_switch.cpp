// The light switch: a strip that sweeps right across it fast works the flashlight, flicking
// up below the switch's middle turns it on, flicking down above it turns it off.
#include "game/context/game_context.h"
#include "game/play/special/special_makers.h"

namespace morvel::game {

namespace {

/// Only a body moving right faster than this switches the light; a slow graze does nothing.
constexpr double kSwitchingSpeed = 200;
/// How far from the switch's middle (below it to switch on, above to switch off).
constexpr double kOffset = 20;

class LightSwitch : public Prop {
public:
    ContactStep contactStep() const override { return ContactStep::Switches; }

    void contact(GameContext& ctx, const SegmentContact& c) override {
        if (!c.began || !c.withThisProp) return;
        const scene::NodePtr& sw = nodes.front();
        bool fast = false;
        double offset = 0;
        // Of the two bodies the second's value wins.
        for (auto [body, velocity] : {std::pair{c.segment, c.segmentVelocity}, {c.other, c.otherVelocity}}) {
            if (velocity.x <= kSwitchingSpeed) continue;
            fast = true;
            offset = ctx.world.position(body).y - sw->y;
        }
        if (!fast) return;
        if (!lightOn_ && offset > kOffset) {
            lightOn_ = true;
            ctx.services.flashlight->setOn(true);
            ctx.tweens.to(sw, {{scene::TweenProp::Rotation, -20}}, 100, 0, scene::Easing::OutSine);
        } else if (lightOn_ && offset < -kOffset) {
            lightOn_ = false;
            ctx.services.flashlight->setOn(false);
            ctx.tweens.to(sw, {{scene::TweenProp::Rotation, 0}}, 100, 0, scene::Easing::OutSine);
        }
    }

    void dump(nlohmann::json& out) const override {
        out["lightSwitch"] = {{"lightOn", lightOn_},
                              {"rotation", nodes.front()->rotation},
                              {"x", nodes.front()->x},
                              {"y", nodes.front()->y},
                              {"outline", outlineAt({nodes.front()->x, nodes.front()->y})}};
    }

private:
    bool lightOn_ = false;
};

}  // namespace

std::unique_ptr<Prop> makeLightSwitch(LevelBuild& b, const ModifierLine&) {
    auto prop = std::make_unique<LightSwitch>();
    b.layerB(*prop, b.idPicture("b"), false, true)->name = "lightSwitch";
    return prop;
}

}  // namespace morvel::game
