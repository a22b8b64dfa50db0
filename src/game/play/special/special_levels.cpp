#include "game/play/special/special_levels.h"

#include "base/log.h"

namespace morvel::game {

namespace {

constexpr double kRobotPeriodMs = 1000;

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

    // The torch: a warm cone of light from above, added to what is drawn under it.
    torch_ = std::make_shared<scene::Group>();
    torch_->name = "torch";
    for (auto [radius, alpha] : {std::pair{W * 0.9, 0.18f}, {W * 0.55, 0.22f}, {W * 0.3, 0.25f}}) {
        auto glow = std::make_shared<scene::CircleNode>(radius, Color(alpha, alpha * 0.92f, alpha * 0.7f, alpha));
        glow->x = W / 2;
        glow->y = H * 0.42;
        glow->blend = render::BlendMode::Add;
        torch_->insert(glow);
    }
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
    torch_->visible = light.drawnByGame() && light.isOn();
}

void SpecialLevels::dump(const GameContext& ctx, nlohmann::json& out) const {
    out["roboChef"] = {{"on", ctx.play.roboChefOn},
                       {"panelVisible", panel_->visible},
                       {"panelText", panelText_->text},
                       {"robotTouches", robotTouches_}};
    out["flashlight"] = {{"on", ctx.services.flashlight->isOn()},
                         {"switches", ctx.services.flashlight->switches()},
                         {"torchVisible", torch_->visible}};
    if (auto v = ctx.services.volume->volume()) out["deviceVolume"] = *v;
}

}  // namespace morvel::game
