#include "game/play/special/special_levels.h"

#include "base/log.h"

namespace morvel::game {

namespace {

constexpr double kRobotPeriodMs = 1000;

/// The torch's dark room, its lit patch (rings that each take a part of the darkness away,
/// so the light falls off towards the edge) and the warm colour of its middle.
const Color kTorchShade(0.02f, 0.02f, 0.05f, 0.88f);
constexpr double kTorchRadius = 150;
constexpr int kTorchRings = 24;
constexpr float kTorchRingAlpha = 0.1f;
/// Each of the warm rings multiplies what lies under it by this (six in the middle).
constexpr int kWarmRings = 6;
const Color kTorchWarmth(1, 0.993f, 0.97f, 1);

bool robotPlaysIn(GameState s) {
    return s == GameState::Playing || s == GameState::Holding || s == GameState::Hack || s == GameState::Victory;
}

}  // namespace

void SpecialLevels::build(GameContext& ctx) {
    const double W = ctx.W(), H = ctx.H();
    panel_ = std::make_shared<scene::RectNode>(W - 20, W - 20, Color(0, 0.7f, 0, 1));
    panel_->cornerRadius = 10;
    panel_->x = W / 2;
    panel_->y = H / 2;
    panel_->blend = render::BlendMode::Multiply;
    panel_->visible = false;
    panel_->name = "roboChefPanel";
    ctx.uiGroup->insert(panel_);
    // The lines wrap inside the panel, 20 units from its sides, centred.
    panelText_ = ctx.text(ctx.texts.roboChefStartText, ctx.texts.roboChefFont, 50, (W - 60) / 0.5,
                          render::TextAlign::Center);
    panelText_->x = W / 2;
    panelText_->y = H / 2;
    panelText_->anchorX = 0.5;
    panelText_->anchorY = 0.5;
    panelText_->tint = colors::white;
    panelText_->visible = false;
    panelText_->name = "roboChefText";
    ctx.uiGroup->insert(panelText_);

    // The torch: the room goes dark but for a patch of warm light where the phone points, as
    // a torch looks in a dark room; on a white level an added glow would not show. The shade
    // is drawn once each time the torch turns.
    torch_ = std::make_shared<scene::Group>();
    torch_->name = "torch";
    shade_ = std::make_shared<scene::CanvasNode>(W, H, ctx.screen.deviceScale());
    shade_->x = W / 2;
    shade_->y = H / 2;
    auto darkness = std::make_shared<scene::RectNode>(W, H, kTorchShade);
    darkness->anchorX = darkness->anchorY = 0;
    shade_->content->insert(darkness);
    patch_ = std::make_shared<scene::Group>();
    for (int ring = 0; ring < kTorchRings; ++ring) {
        const double radius = kTorchRadius * (1 - ring / double(kTorchRings));
        auto light = std::make_shared<scene::CircleNode>(radius, Color(1, 1, 1, kTorchRingAlpha));
        light->blend = render::BlendMode::Erase;
        patch_->insert(light);
    }
    shade_->content->insert(patch_);
    torch_->insert(shade_);
    warmth_ = std::make_shared<scene::Group>();
    for (int ring = 0; ring < kWarmRings; ++ring) {
        auto warm = std::make_shared<scene::CircleNode>(0.8 * kTorchRadius * (1 - ring / double(kWarmRings)), kTorchWarmth);
        warm->blend = render::BlendMode::Multiply;
        warmth_->insert(warm);
    }
    torch_->insert(warmth_);
    torchMiddle_ = {W / 2, H * 0.42};
    aimTorch(torchMiddle_);
    torch_->visible = false;
    ctx.uiGroup->insert(torch_);
    torch_->toBack();

    ctx.timers.every(kRobotPeriodMs, [this, &ctx] { tick(ctx); });
}

void SpecialLevels::tick(GameContext& ctx) {
    const bool began = beganTurn_;
    beganTurn_ = !beganTurn_;
    if (!ctx.play.roboChefOn || !robotPlaysIn(ctx.play.gameState()) || !ctx.sendTouch) return;
    robotTouches_++;
    ctx.play.robotTouch = true;
    ctx.sendTouch(began ? TouchPhase::Began : TouchPhase::Ended, ctx.W() / 2, ctx.H() / 2);
    ctx.play.robotTouch = false;
    if (!began) panelText_->text = ctx.texts.roboChefText(ctx.rng.intIn(1, 16));
}

void SpecialLevels::frame(GameContext& ctx) {
    panel_->visible = panelText_->visible = ctx.play.roboChefOn;
    const auto& light = *ctx.services.flashlight;
    const bool lit = light.drawnByGame() && light.isOn();
    // A light switched on points at the middle first.
    if (lit && !torch_->visible) aimTorch(torchMiddle_);
    torch_->visible = lit;
}

void SpecialLevels::touch(double x, double y) {
    if (torch_->visible) aimTorch({x, y});
}

void SpecialLevels::aimTorch(Vec2 at) {
    patch_->x = at.x;
    patch_->y = at.y;
    warmth_->x = at.x;
    warmth_->y = at.y;
    shade_->invalidate();
}

void SpecialLevels::dump(const GameContext& ctx, nlohmann::json& out) const {
    out["roboChef"] = {{"on", ctx.play.roboChefOn},
                       {"panelVisible", panel_->visible},
                       {"panelText", panelText_->text},
                       {"robotTouches", robotTouches_}};
    out["flashlight"] = {{"on", ctx.services.flashlight->isOn()},
                         {"switches", ctx.services.flashlight->switches()},
                         {"torchVisible", torch_->visible},
                         {"torchAt", {patch_->x, patch_->y}}};
    if (auto v = ctx.services.volume->volume()) out["deviceVolume"] = *v;
}

}  // namespace morvel::game
