#pragma once
#include "game/context/screen.h"
#include "scene/group.h"
#include "scene/text_node.h"

namespace morvel::studio {

/// The studio's busy cover: black at 70 % over everything, taking every touch, with the
/// "Loading..." caption of the player's language when one is wanted.
class BusyOverlay : public game::Screen {
public:
    const char* name() const override { return "busyOverlay"; }
    game::ScreenLayer layer() const override { return game::ScreenLayer::Studio; }
    bool modal(const game::GameContext&) const override { return true; }
    bool backKey(game::GameContext&) override { return true; }
    void exit(game::GameContext& ctx) override;
    void dump(const game::GameContext& ctx, nlohmann::json& out) const override;

    /// Builds the cover (once: a second call while it is up changes nothing).
    void build(game::GameContext& ctx, bool withCaption);

private:
    scene::GroupPtr root_;
    scene::TextNodePtr caption_;
};

}  // namespace morvel::studio
