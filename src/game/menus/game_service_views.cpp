/*
 * Builds three temporary views from scene nodes: a panel of leaderboard rows, a banner and an
 * icon. Each show call first takes down its own earlier view, so a repeated call replaces it
 * instead of piling up. The leaderboard stays until hideLeaderboard, while the banner and the icon
 * remove themselves at the end of their second tween. Those tweens capture this, so the object has
 * to outlive them.
 */
#include "game/menus/game_service_views.h"

#include "base/log.h"
#include "game/context/game_context.h"
#include "game/startup/saved_state.h"
#include "scene/rect_node.h"

namespace morvel::game {

namespace {

const Color kPanelColour(0.15f, 0.15f, 0.2f, 0.92f);

}  // namespace

void GameServiceViews::showLeaderboard(GameContext& ctx) {
    hideLeaderboard();
    const double W = ctx.W(), H = ctx.H();
    leaderboard_ = std::make_shared<scene::Group>();
    leaderboard_->name = "leaderboardView";
    auto panel = std::make_shared<scene::RectNode>(W - 40, H * 0.6, kPanelColour);
    panel->x = W / 2;
    panel->y = H / 2;
    leaderboard_->insert(panel);
    auto line = [&](const std::string& s, double y, double size) {
        // Texts are made at twice their drawn size, their boxes too.
        auto t = ctx.text(s, ctx.texts.headlineFont, size, 2 * (W - 60), render::TextAlign::Center);
        t->tint = colors::white;
        t->x = W / 2;
        t->y = y;
        leaderboard_->insert(t);
    };
    leaderboardLines_.clear();
    line(ctx.texts.leaderboardLabel, H * 0.2 + 40, 56);
    const auto rows = ctx.services.gameService->leaderboardRows(kLeaderboardId);
    double y = H * 0.2 + 110;
    for (const auto& r : rows) {
        // Kept as plain strings besides the text nodes, because dump reports these. A row reads
        // like "1. Ann  250".
        leaderboardLines_.push_back(std::to_string(r.rank) + ". " + r.player + "  " + std::to_string(r.score));
        line(leaderboardLines_.back(), y, 40);
        y += 36;
    }
    if (rows.empty()) {
        leaderboardLines_.push_back("No score yet: finish a level!");
        line(leaderboardLines_.back(), y, 36);
    }
    ctx.alertGroup->insert(leaderboard_);
    log("_leaderboardView", rows.size(), "rows");
}

void GameServiceViews::hideLeaderboard() {
    if (leaderboard_) leaderboard_->removeSelf();
    leaderboard_.reset();
}

void GameServiceViews::showAchievementBanner(GameContext& ctx, const std::string& title) {
    if (banner_) banner_->removeSelf();
    const double W = ctx.W();
    bannerTitle_ = title;
    banner_ = std::make_shared<scene::Group>();
    banner_->name = "achievementBanner";
    auto panel = std::make_shared<scene::RectNode>(W - 40, 70, kPanelColour);
    banner_->insert(panel);
    auto t = ctx.text("Achievement unlocked\n" + title, ctx.texts.headlineFont, 32, 2 * (W - 60), render::TextAlign::Center);
    t->tint = colors::white;
    banner_->insert(t);
    banner_->x = W / 2;
    // The group's origin is the middle of the 70-high panel, so y -50 puts its lower edge at -15,
    // just off the screen.
    banner_->y = -50;
    ctx.alertGroup->insert(banner_);
    const double shownY = ctx.device.safeAreaTop + 50;
    auto node = banner_;
    ctx.tweens.to(node, {{scene::TweenProp::Y, shownY}}, 300, 0, scene::Easing::InOutSine);
    // Both tweens are started now: the slide in ends at 300 ms, the slide out begins at 3000. The
    // lambda's copy of node keeps it alive until then.
    ctx.tweens.to(node, {{scene::TweenProp::Y, -50.0}}, 300, 3000, scene::Easing::InOutSine, [this, node] {
        node->removeSelf();
        // A newer banner may have replaced this one meanwhile; without the test the old callback
        // would drop the new banner.
        if (banner_ == node) banner_.reset();
    });
    log("_achievementBanner", title);
}

void GameServiceViews::showCloudIcon(GameContext& ctx) {
    if (cloudIcon_) cloudIcon_->removeSelf();
    cloudIcon_ = ctx.picture("tex/icloud_icn.png", 40, 40);
    cloudIcon_->tint = Color(0.5f, 0.5f, 0.5f);
    cloudIcon_->x = ctx.W() / 2;
    cloudIcon_->y = ctx.device.safeAreaTop + 25;
    cloudIcon_->alpha = 0;
    ctx.uiGroup->insert(cloudIcon_);
    // Goes up with each call and is not lowered when the icon goes, so dump still tells that it
    // appeared.
    ++cloudIconsShown_;
    auto node = cloudIcon_;
    ctx.tweens.to(node, {{scene::TweenProp::Alpha, 1}}, 500, 0, scene::Easing::InOutSine);
    ctx.tweens.to(node, {{scene::TweenProp::Alpha, 0}}, 500, 3000, scene::Easing::InOutSine, [this, node] {
        node->removeSelf();
        if (cloudIcon_ == node) cloudIcon_.reset();
    });
}

void GameServiceViews::dump(nlohmann::json& out) const {
    // The strings outlive their views, so null is chosen by whether the view is there, not by
    // whether the text is empty.
    out["gameServiceViews"] = {{"leaderboard", leaderboardOpen() ? nlohmann::json(leaderboardLines_) : nlohmann::json(nullptr)},
                               {"banner", banner_ ? nlohmann::json(bannerTitle_) : nlohmann::json(nullptr)},
                               {"cloudIcon", cloudIcon_ != nullptr},
                               {"cloudIconsShown", cloudIconsShown_}};
}

}  // namespace morvel::game
