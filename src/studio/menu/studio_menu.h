#pragma once
#include <functional>
#include <vector>

#include "game/context/screen.h"
#include "scene/group.h"
#include "scene/image_node.h"
#include "scene/rect_node.h"
#include "scene/sprite_node.h"
#include "scene/text_node.h"
#include "studio/menu/menu_rows.h"
#include "studio/menu/menu_scroll.h"

namespace morvel::studio {

/// What the menu's rows and buttons ask of the studio.
struct MenuActions {
    std::function<void(int slot)> play;    ///< an own level's row
    std::function<void(int slot)> edit;    ///< "Edit level", and "New Level" with its slot
    std::function<void(int slot)> remove;  ///< "Delete" in the delete question
    std::function<void()> leave;           ///< the back button and the back key
};

/// The studio's home screen over the play scene: the logo, the back button and the list of
/// rows that scrolls like a phone's. It takes every touch while it is up.
class StudioMenu : public game::Screen {
public:
    const char* name() const override { return "studioMenu"; }
    game::ScreenLayer layer() const override { return game::ScreenLayer::Studio; }
    void enter(game::GameContext& ctx) override;
    void exit(game::GameContext& ctx) override;
    void frame(game::GameContext& ctx, game::FramePhase phase) override;
    bool modal(const game::GameContext&) const override { return true; }
    void touch(game::GameContext& ctx, game::TouchPhase phase, double x, double y) override;
    bool backKey(game::GameContext& ctx) override;
    void dump(const game::GameContext& ctx, nlohmann::json& out) const override;

    void setActions(MenuActions actions) { actions_ = std::move(actions); }
    /// The Morcoins the shop's row shows.
    void setMorcoins(int coins) { morcoins_ = coins; }
    /// The mouse wheel scrolls the list.
    bool wheel(game::GameContext&, double notches) override {
        scroll_.wheel(notches);
        return true;
    }
    const std::vector<MenuRow>& rows() const { return rows_; }
    /// Where row i (0-based) stands on screen with the list at the top.
    double rowY(size_t i) const;

private:
    void buildRows(game::GameContext& ctx);
    void tapRow(game::GameContext& ctx, size_t i, double x);
    void askOptions(game::GameContext& ctx, const MenuRow& row);
    void askDelete(game::GameContext& ctx, const MenuRow& row);

    MenuActions actions_;
    std::vector<MenuRow> rows_;
    MenuScroll scroll_;
    scene::GroupPtr root_, list_;
    scene::RectNodePtr cover_;
    scene::ImageNodePtr logo_;
    std::shared_ptr<scene::SpriteNode> back_;
    scene::TextNodePtr message_;
    double logoY_ = 0;
    int morcoins_ = 0;
    bool backPressed_ = false;
};

}  // namespace morvel::studio
