#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

#include "base/math.h"
#include "game/context/screen.h"
#include "scene/canvas_node.h"
#include "scene/group.h"
#include "scene/sprite_node.h"

namespace morvel::studio {

/// The pad the player writes the level's name on with a finger: a white writing area, the
/// clear and done buttons. Done turns the strokes white and saves them as "name_<n>.png".
/// It stands over the studio's busy cover, so it is a screen of its own that takes every touch.
class NamePad : public game::Screen {
public:
    const char* name() const override { return "namePad"; }
    game::ScreenLayer layer() const override { return game::ScreenLayer::Studio; }
    bool modal(const game::GameContext&) const override { return true; }
    void exit(game::GameContext&) override { close(); }
    void touch(game::GameContext& ctx, game::TouchPhase phase, double x, double y) override { touch(ctx, phase, {x, y}); }
    bool backKey(game::GameContext&) override;

    /// Builds the pad for the slot (the caller then shows the screen); `closed` runs once
    /// done saved the name, `back` when the back key comes while the pad is open.
    void open(game::GameContext& ctx, int slot, std::function<void()> closed, std::function<void()> back);
    void close();
    bool isOpen() const { return root_ != nullptr; }
    void touch(game::GameContext& ctx, game::TouchPhase phase, Vec2 p);
    nlohmann::json dump() const;

private:
    void makePad(game::GameContext& ctx, bool withStencil);
    void done(game::GameContext& ctx);
    Vec2 toPad(Vec2 screen) const;
    void dot(Vec2 p);

    scene::GroupPtr root_;
    scene::CanvasNodePtr pad_;
    scene::NodePtr area_;
    std::shared_ptr<scene::SpriteNode> clear_, done_;
    std::function<void()> closed_, back_;
    int slot_ = 0;
    bool writing_ = false, written_ = false;
    int pressed_ = 0;  ///< 1 clear, 2 done
    Vec2 last_;
    int strokes_ = 0;
};

}  // namespace morvel::studio
