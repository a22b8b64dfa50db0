// The gravity field: while the strip's middle (segment 4) is inside its circle, the whole
// world's gravity pulls towards the centre, fading to the usual downward pull far from it; a
// field of strength 0 makes the world weightless and counts as touching the object.
#include <algorithm>
#include <cmath>

#include "game/play/props/prop_registry.h"
#include "game/context/game_context.h"

namespace morvel::game {

namespace {

/// The world's gravity (m/s²) with the strip's middle at `strip` and a field of the radius
/// and strength around `centre`.
Vec2 fieldGravity(Vec2 strip, Vec2 centre, double radius, double strength) {
    const double dx = strip.x - centre.x, dy = strip.y - centre.y;
    const double d = std::sqrt(dx * dx + dy * dy);
    if (d >= radius) return {0, 9.8};
    if (strength == 0) return {0, 0};
    const double sum = std::abs(dx) + std::abs(dy);
    const Vec2 dir = sum > 0 ? Vec2{-dx / sum, -dy / sum} : Vec2{0, 0};
    const double w = std::clamp(1 - 0.2 * d / (2 * radius), 0.0, 1.0);
    return {dir.x * strength * w, dir.y * strength * w + 9.8 * (1 - w)};
}

class GravityField : public Prop {
public:
    GravityField(Vec2 centre, double radius, double strength) : centre_(centre), radius_(radius), strength_(strength) {}
    void frame(GameContext& ctx, FramePhase phase) override {
        if (phase != FramePhase::Fields) return;
        Vec2 s = ctx.world.position(ctx.segment(4));
        inside_ = (s.x - centre_.x) * (s.x - centre_.x) + (s.y - centre_.y) * (s.y - centre_.y) < radius_ * radius_;
        if (inside_ && strength_ == 0) ctx.play.touchedBase = true;
        ctx.world.setGravity(fieldGravity(s, centre_, radius_, strength_));
    }
    void dump(nlohmann::json& out) const override {
        out["gravityField"] = {{"inside", inside_}, {"strength", strength_}};
    }

private:
    Vec2 centre_;
    double radius_, strength_;
    bool inside_ = false;
};

}  // namespace

std::unique_ptr<Prop> makeGravityField(LevelBuild& b, const ModifierLine& line) {
    double strength = line.number(3);
    if (strength == 0) b.ctx.play.weightlessField = true;
    return std::make_unique<GravityField>(b.recordPoint(line.number(0), line.number(1)), line.number(2), strength);
}

}  // namespace morvel::game
