// The Robo Chef switch: a strip that flies up past it switches the robot on, one that falls
// down past it switches it off (and lets go of the pan the robot held).
#include "base/log.h"
#include "game/context/game_context.h"
#include "game/play/special/special_makers.h"

namespace morvel::game {

namespace {

/// The sum of both bodies' vertical speeds that flips the switch (up is negative).
constexpr double kFlipSpeed = 100;

class RoboChefSwitch : public Prop {
public:
    ContactStep contactStep() const override { return ContactStep::Switches; }

    void contact(GameContext& ctx, const SegmentContact& c) override {
        if (!c.began || !c.withThisProp) return;
        const double v = c.segmentVelocity.y + c.otherVelocity.y;
        PlayState& play = ctx.play;
        if (!play.roboChefOn && v < -kFlipSpeed) {
            play.roboChefOn = true;
            log("Robo Chef on");
            turn(ctx, 30);
        } else if (play.roboChefOn && v > kFlipSpeed) {
            play.roboChefOn = false;
            log("Robo Chef off");
            // The robot's finger leaves the pan at once.
            if (ctx.sendTouch) {
                play.robotTouch = true;
                ctx.sendTouch(TouchPhase::Ended, ctx.W() / 2, ctx.H() / 2);
                play.robotTouch = false;
            }
            turn(ctx, -30);
        }
    }

    void dump(nlohmann::json& out) const override {
        const scene::NodePtr& sw = nodes.front();
        out["roboChefSwitch"] = {{"rotation", sw->rotation}, {"x", sw->x}, {"y", sw->y}, {"outline", outlineAt({sw->x, sw->y})}};
    }

private:
    void turn(GameContext& ctx, double degrees) {
        ctx.tweens.to(nodes.front(), {{scene::TweenProp::Rotation, degrees}}, 250, 0, scene::Easing::OutSine);
    }
};

}  // namespace

std::unique_ptr<Prop> makeRoboChefSwitch(LevelBuild& b, const ModifierLine&) {
    auto prop = std::make_unique<RoboChefSwitch>();
    auto node = b.layerB(*prop, b.idPicture("b"), false, true);
    node->name = "roboChefSwitch";
    node->rotation = b.ctx.play.roboChefOn ? 30 : -30;
    return prop;
}

}  // namespace morvel::game
