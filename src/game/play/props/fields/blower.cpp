// The blower: segments inside its rectangle are pushed, left (a wide blower), down (a tall
// one) or up and to the left (one turned 45°). Its test ignores the turn. With a timing it
// blows only in bursts that touches of the object set off.
#include "game/play/props/prop_registry.h"
#include "game/context/game_context.h"

namespace morvel::game {

namespace {

class Blower : public Prop {
public:
    Blower(Vec2 centre, double w, double h, double factor, double rotation, std::optional<double> timing)
        : centre_(centre), w_(w), h_(h), factor_(factor), rotation_(rotation), timing_(timing), active_(!timing) {}

    void frame(GameContext& ctx, FramePhase phase) override {
        if (phase != FramePhase::Fields) return;
        blown_ = 0;
        if (!active_) return;
        const double f = 0.2 * factor_;
        const Vec2 force = rotation_ == 45 ? Vec2{-f, -f} : w_ >= h_ ? Vec2{-f, 0} : Vec2{0, f};
        for (physics::BodyId s : ctx.segments) {
            Vec2 p = ctx.world.position(s);
            if (std::abs(p.x - centre_.x) > w_ / 2 || std::abs(p.y - centre_.y) > h_ / 2) continue;
            ctx.world.applyForce(s, force);
            force_ = force;
            blown_++;
        }
    }
    ContactStep contactStep() const override { return timing_ ? ContactStep::BlowerBurst : ContactStep::None; }
    void contact(GameContext& ctx, const SegmentContact& c) override {
        if (!c.began || !timing_) return;
        ctx.levelLife.after(ctx.timers, *timing_ * 1000, [this] { active_ = true; });
        ctx.levelLife.after(ctx.timers, (*timing_ + 0.5) * 1000, [this] { active_ = false; });
    }
    void dump(nlohmann::json& out) const override {
        out["blower"] = {{"active", active_}, {"segmentsBlown", blown_}, {"force", {force_.x, force_.y}}};
    }

private:
    Vec2 centre_;
    double w_, h_, factor_, rotation_;
    std::optional<double> timing_;
    bool active_;
    int blown_ = 0;
    Vec2 force_;  ///< the last push it gave
};

}  // namespace

std::unique_ptr<Prop> makeBlower(LevelBuild& b, const ModifierLine& line) {
    std::optional<double> timing;
    if (line.fields.size() > 6 && line.fields[6].is_number()) timing = line.number(6);
    return std::make_unique<Blower>(b.recordPoint(line.number(0), line.number(1)), line.number(2), line.number(3),
                                    line.number(4, 1), line.number(5), timing);
}

}  // namespace morvel::game
