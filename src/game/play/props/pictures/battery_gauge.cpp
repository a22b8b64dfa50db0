// The battery gauge: a bar as high as the device's battery is charged, standing on the
// object's place, coloured by how low it runs, with a solid body the strip can land on.
#include <algorithm>

#include "game/play/props/prop_registry.h"
#include "game/context/game_context.h"

namespace morvel::game {

namespace {

constexpr double kGaugeWidth = 120, kGaugeFullHeight = 275;
/// A machine that tells no battery level shows a gauge this full.
constexpr double kUnknownBatteryLevel = 0.75;

class BatteryGauge : public Prop {
public:
    explicit BatteryGauge(double level) : level_(level) {}
    void dump(nlohmann::json& out) const override {
        out["battery"] = {{"level", level_}, {"height", nodes.front()->height()}};
    }

private:
    double level_;
};

/// Red when low, amber below half, else green.
Color batteryGaugeColor(double level) {
    if (level <= 0.2) return {1, 0, 0, 1};
    if (level < 0.5) return {1, 0.75f, 0, 1};
    return {0, 0.85f, 0, 1};
}

}  // namespace

std::unique_ptr<Prop> makeBatteryGauge(LevelBuild& b, const ModifierLine&) {
    double level = std::clamp(b.ctx.services.battery->level().value_or(kUnknownBatteryLevel), 0.1, 1.0);
    double h = kGaugeFullHeight * level;
    auto bar = std::make_shared<scene::RectNode>(kGaugeWidth, h, batteryGaugeColor(level));
    bar->name = "batteryGauge";
    b.place(bar, true);
    bar->y -= h / 2;  // its bottom edge stands at the object's place
    b.level.levelImageC = bar;

    auto gauge = std::make_unique<BatteryGauge>(level);
    physics::BodyDef def;
    def.position = {bar->x, bar->y};
    def.userData = kIsBase;
    physics::BodyId body = b.ctx.world.createBody(def);
    physics::FixtureDef fix;
    fix.bounce = b.bounce;
    fix.friction = b.friction;
    fix.userData = kIsBase;
    b.ctx.world.addBox(body, kGaugeWidth, h, fix);
    b.level.addBody(body, gauge.get());
    gauge->nodes.push_back(bar);
    b.batteryLevel = level;
    b.batteryMiddleY = bar->y;
    return gauge;
}

}  // namespace morvel::game
