// Layers of the object that act: the glue that sticks segments where they touch, the hot
// plate that cooks fast, the conveyor belt that drives the strip left, and the fire truck
// that comes when the strip is half cooked.
#include <algorithm>

#include "base/log.h"
#include "game/play/props/prop_registry.h"
#include "game/context/game_context.h"

namespace morvel::game {

namespace {

class Glue : public Prop {
public:
    ContactStep contactStep() const override { return ContactStep::Glue; }
    void contact(GameContext& ctx, const SegmentContact& c) override {
        if (!c.began || !c.withThisProp) return;
        physics::BodyId segment = c.segment;
        ctx.levelLife.after(ctx.timers, 10, [this, &ctx, segment] {
            if (ctx.play.gameState() != GameState::Playing) return;
            ctx.world.setType(segment, physics::BodyType::Static);
            // Each edge of the glue's outline that the segment touches tells its own contact:
            // the segment sticks, and is counted, once.
            for (int i = 1; i <= 8; ++i)
                if (ctx.segment(i) == segment && std::find(glued_.begin(), glued_.end(), i) == glued_.end())
                    glued_.push_back(i);
        });
    }
    void newStrip(GameContext&) override { glued_.clear(); }
    void dump(nlohmann::json& out) const override {
        out["glue"] = {{"gluedSegments", glued_}};
    }

private:
    std::vector<int> glued_;  ///< segment numbers 1 … 8, in the order they stuck
};

/// The hot plate and the belt count the segments touching them.
class CountingLayer : public Prop {
public:
    CountingLayer(ContactStep step, int PlayState::*counter) : step_(step), counter_(counter) {}
    ContactStep contactStep() const override { return step_; }
    void contact(GameContext& ctx, const SegmentContact& c) override {
        if (!c.withThisProp) return;
        int& n = ctx.play.*counter_;
        n = c.began ? n + 1 : std::max(0, n - 1);
    }

protected:
    ContactStep step_;
    int PlayState::*counter_;
};

class Belt : public CountingLayer {
public:
    Belt() : CountingLayer(ContactStep::Belt, &PlayState::beltContacts) {}
    void frame(GameContext& ctx, FramePhase phase) override {
        if (phase != FramePhase::Fields || ctx.play.beltContacts <= 0) return;
        for (physics::BodyId s : ctx.segments) {
            Vec2 v = ctx.world.linearVelocity(s);
            if (v.x > -1000) ctx.world.setLinearVelocity(s, {v.x - 100, v.y});
        }
    }
};

constexpr double kTruckParkedUp = 1000;

class FireTruck : public Prop {
public:
    explicit FireTruck(GameSounds* sounds) : sounds_(sounds) {}
    void frame(GameContext& ctx, FramePhase phase) override {
        if (phase != FramePhase::SmokeAndFireTruck || arrived_ || ctx.play.doneness <= 0.5) return;
        arrived_ = true;
        const auto& node = nodes.front();
        for (physics::BodyId b : bodies) {
            Vec2 p = ctx.world.position(b);
            ctx.world.setTransform(b, {p.x, p.y + kTruckParkedUp}, ctx.world.angleDeg(b));
        }
        node->y += kTruckParkedUp;
        double x = node->x;
        node->x = x + 300;
        ctx.tweens.to(node, {{scene::TweenProp::X, x}}, 500, 0, scene::Easing::OutExpo);
        if (sounds_) sounds_->fireTruck(ctx);
        log("fire truck arrives");
    }
    void dump(nlohmann::json& out) const override { out["fireTruck"] = {{"arrived", arrived_}}; }

private:
    GameSounds* sounds_;
    bool arrived_ = false;
};

/// A layer made like "c": the picture with its traced body, in layer C's slot.
std::unique_ptr<Prop> withLayerC(LevelBuild& b, std::unique_ptr<Prop> prop, const char* name) {
    auto node = b.tracedLayer(b.idPicture("c"), false, prop.get());
    node->name = name;
    b.level.levelImageC = node;
    prop->nodes.push_back(node);
    return prop;
}

}  // namespace

std::unique_ptr<Prop> makeGlue(LevelBuild& b, const ModifierLine&) {
    auto glue = std::make_unique<Glue>();
    b.layerB(*glue, b.idPicture("b"), true, true)->name = "glue";
    b.ctx.play.stillFramesNeeded = 1;
    return glue;
}

std::unique_ptr<Prop> makeHotPlate(LevelBuild& b, const ModifierLine&) {
    return withLayerC(b, std::make_unique<CountingLayer>(ContactStep::HotPlate, &PlayState::hotContacts), "hotPlate");
}

std::unique_ptr<Prop> makeBelt(LevelBuild& b, const ModifierLine&) {
    double friction = b.friction;
    b.friction = 0;
    auto belt = withLayerC(b, std::make_unique<Belt>(), "belt");
    b.friction = friction;
    return belt;
}

std::unique_ptr<Prop> makeFireTruck(LevelBuild& b, const ModifierLine&) {
    auto truck = withLayerC(b, std::make_unique<FireTruck>(b.sounds), "fireTruck");
    // Parked out of sight until the strip is half cooked.
    truck->nodes.front()->y -= kTruckParkedUp;
    for (physics::BodyId body : truck->bodies) {
        Vec2 p = b.ctx.world.position(body);
        b.ctx.world.setTransform(body, {p.x, p.y - kTruckParkedUp}, 0);
    }
    return truck;
}

}  // namespace morvel::game
