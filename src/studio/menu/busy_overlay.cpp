/*
 * Puts a dark cover with an optional caption over the studio and takes it down again. A set root_
 * means the cover is up.
 */
#include "studio/menu/busy_overlay.h"

#include "game/context/game_context.h"
#include "scene/rect_node.h"

namespace morvel::studio {

void BusyOverlay::build(game::GameContext& ctx, bool withCaption) {
    // The first call's withCaption holds until exit(); asking again for a caption while the cover
    // is up does not show one.
    if (root_) return;
    const double W = ctx.W(), H = ctx.H();
    root_ = std::make_shared<scene::Group>();
    root_->name = "busyOverlay";
    auto cover = std::make_shared<scene::RectNode>(W + 8, H + 8, Color(0, 0, 0, 0.7f));
    cover->x = W / 2;
    cover->y = H / 2;
    root_->insert(cover);
    caption_ = ctx.text(ctx.texts.loadingText, ctx.texts.systemBoldFont, 40, 0, render::TextAlign::Center);
    caption_->x = W / 2;
    caption_->y = H / 2 - 10;
    caption_->tint = colors::white;
    caption_->visible = withCaption;
    root_->insert(caption_);
    // Over the studio's menu and editor, under the alerts.
    ctx.uiGroup->insert(root_);
}

void BusyOverlay::exit(game::GameContext& ctx) {
    if (root_) root_->removeSelf();
    root_.reset();
    caption_.reset();
}

void BusyOverlay::dump(const game::GameContext& ctx, nlohmann::json& out) const {
    // A hidden caption is reported as empty, like a missing one.
    out["busyOverlay"] = {{"caption", caption_ && caption_->visible ? caption_->text : ""}};
}

}  // namespace morvel::studio
