// Layers B, C and D: pictures the size of the object, each with an outline of its own that
// is part of the object. A "c" "minute" and a "d" "hour" layer are a clock's hands.
#include "game/play/props/prop_registry.h"
#include "game/context/game_context.h"

namespace morvel::game {

namespace {

/// A clock hand shows the device's local time: the minute hand turns a full circle an hour,
/// the hour hand one in twelve hours, moving on with the minutes.
class ClockHand : public Prop {
public:
    explicit ClockHand(bool hour) : hour_(hour) {}
    void frame(GameContext& ctx, FramePhase phase) override {
        if (phase != FramePhase::Clocks) return;
        std::tm t = ctx.services.clock->localNow();
        double deg = hour_ ? (t.tm_hour % 12) / 12.0 * 360 + t.tm_min / 60.0 * 30 : t.tm_min / 60.0 * 360;
        nodes.front()->rotation = deg;
        for (physics::BodyId b : bodies) ctx.world.setTransform(b, ctx.world.position(b), deg);
    }
    void dump(nlohmann::json& out) const override {
        out[hour_ ? "hourHand" : "minuteHand"] = {{"rotation", nodes.front()->rotation}};
    }

private:
    bool hour_;
};

scene::NodePtr& slotOf(LevelObjects& level, const std::string& kind) {
    return kind == "b" ? level.levelImageB : kind == "c" ? level.levelImageC : level.levelImageD;
}

}  // namespace

std::unique_ptr<Prop> makeTracedLayer(LevelBuild& b, const ModifierLine& line) {
    bool minute = line.kind == "c" && line.text(0) == "minute", hour = line.kind == "d" && line.text(0) == "hour";
    std::unique_ptr<Prop> prop = minute || hour ? std::make_unique<ClockHand>(hour) : std::make_unique<Prop>();
    // "noCollider": the layer's outline is a sensor the strip passes through.
    bool sensor = line.text(0) == "noCollider";
    auto node = b.tracedLayer(b.idPicture(line.kind), sensor, prop.get());
    node->name = "layer" + line.kind;
    slotOf(b.level, line.kind) = node;
    if (line.kind == "b") b.level.layerBBodies = prop->bodies;
    prop->nodes.push_back(node);
    return prop;
}

std::unique_ptr<Prop> makeBonus3cLayer(LevelBuild& b, const ModifierLine&) {
    auto prop = std::make_unique<Prop>();
    b.layerB(*prop, basePicturePath("bonus3c"), false, false);
    return prop;
}

}  // namespace morvel::game
