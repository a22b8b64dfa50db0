// The volume knob: it stands as high as the device's volume, and a strip that hits it turns
// the volume up from below and down from above, once per strip and by at most a tenth.
#include <algorithm>

#include "base/log.h"
#include "base/math.h"
#include "game/context/game_context.h"
#include "game/play/special/special_makers.h"

namespace morvel::game {

namespace {

constexpr double kTravel = 220;      ///< units above and below the knob's base at full and no volume
constexpr double kLeastSpeed = 100;  ///< a slower body changes nothing
constexpr double kPerSpeed = 0.00005;
constexpr double kLargestStep = 0.1;

class VolumeKnob : public Prop {
public:
    VolumeKnob(GameContext& ctx, const scene::NodePtr& knob) {
        nodes.push_back(knob);
        baseY_ = knob->y;
        atVolume_ = ctx.services.volume->volume().value_or(0.75);
        targetVolume_ = atVolume_;
        knob->y = standingY();
    }

    ContactStep contactStep() const override { return ContactStep::Switches; }

    void newStrip(GameContext&) override {
        changeAllowed_ = true;
        changesThisStrip_ = 0;
    }

    void contact(GameContext& ctx, const SegmentContact& c) override {
        if (!c.began || !c.withThisProp || !changeAllowed_) return;
        double vy = 0;
        for (Vec2 v : {c.segmentVelocity, c.otherVelocity})
            if (std::abs(v.y) > kLeastSpeed) vy = v.y;
        const double step = std::clamp(vy * kPerSpeed, -kLargestStep, kLargestStep);
        if (step == 0) return;
        changeAllowed_ = false;
        changesThisStrip_++;
        platform::DeviceVolume& device = *ctx.services.volume;
        if (auto now = device.volume()) {
            targetVolume_ = std::clamp(*now - step, 0.0, 1.0);
            device.setVolume(targetVolume_);
        } else {
            // Without a readable volume the knob keeps its own value.
            targetVolume_ = std::clamp(atVolume_ - step, 0.0, 1.0);
        }
        changes_.push_back(-step);
    }

    void frame(GameContext& ctx, FramePhase phase) override {
        if (phase != FramePhase::Animations) return;
        // The device's own buttons move the knob too.
        if (auto now = ctx.services.volume->volume(); now && *now != targetVolume_) targetVolume_ = *now;
        if (atVolume_ != targetVolume_) {
            atVolume_ = targetVolume_;
            slide_ = ctx.tweens.to(nodes.front(), {{scene::TweenProp::Y, standingY()}}, 350, 0, scene::Easing::OutBack);
        }
        // The knob's outline goes where its picture is, and a strip resting on it falls with
        // it rather than sleep on in the air where the knob was.
        const scene::NodePtr& knob = nodes.front();
        if (!bodies.empty() && knob->y != bodyY_) {
            bodyY_ = knob->y;
            movedInFrame_ = ctx.play.levelFrameCount;
            for (auto body : bodies) {
                ctx.world.wakeTouching(body);
                ctx.world.setTransform(body, {knob->x, knob->y}, 0);
            }
        }
    }

    // From the change (the strip's or the device's buttons') until the strip has had a
    // physics step on the knob where it stopped: the victory rule runs before this frame's
    // slide and reads the speeds of the step before, which knew nothing of the move.
    bool movesUnderTheStrip(const GameContext& ctx) const override {
        const auto device = ctx.services.volume->volume();
        return atVolume_ != targetVolume_ || (device && *device != targetVolume_) || ctx.tweens.isActive(slide_) ||
               nodes.front()->y != bodyY_ || movedInFrame_ + 1 >= ctx.play.levelFrameCount;
    }

    void dump(nlohmann::json& out) const override {
        out["volumeKnob"] = {{"atVolume", atVolume_},
                             {"targetVolume", targetVolume_},
                             {"changeAllowed", changeAllowed_},
                             {"changesThisStrip", changesThisStrip_},
                             {"changes", changes_},
                             {"x", nodes.front()->x},
                             {"y", nodes.front()->y},
                             {"outline", outlineAt({nodes.front()->x, nodes.front()->y})},
                             {"baseY", baseY_}};
    }

private:
    double standingY() const { return baseY_ + map(atVolume_, 0, 1, kTravel, -kTravel); }

    double baseY_ = 0, bodyY_ = 0;
    int movedInFrame_ = -1;  ///< the level frame in which the knob's body last moved
    scene::TweenHandle slide_{};
    double atVolume_ = 0.75, targetVolume_ = 0.75;
    bool changeAllowed_ = false;
    int changesThisStrip_ = 0;
    std::vector<double> changes_;  ///< every change made on this level, in order
};

}  // namespace

void volumeKnobPictures(const LevelBuild& b, const ModifierLine&, std::vector<scene::PictureRequest>& out) {
    out.push_back({b.idPicture("volume")});  // traced
    out.push_back({b.idPicture("volume"), b.rec.nameLine.size, true});
}

std::unique_ptr<Prop> makeVolumeKnob(LevelBuild& b, const ModifierLine&) {
    auto node = b.picture(b.idPicture("volume"), b.rec.nameLine.size, b.rec.nameLine.size);
    b.place(node, true);
    node->name = "volumeKnob";
    auto prop = std::make_unique<VolumeKnob>(b.ctx, node);
    if (auto img = b.ctx.assets.loadImage(b.idPicture("volume")))
        b.staticBody(traceStageOutlines(*img, b.rec.nameLine.size), b.bounce, b.friction, false, 0, kIsBase, prop.get());
    b.level.levelImageC = node;
    return prop;
}

}  // namespace morvel::game
