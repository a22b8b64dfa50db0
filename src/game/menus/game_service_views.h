#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "scene/group.h"
#include "scene/image_node.h"
#include "scene/text_node.h"

namespace morvel::game {

struct GameContext;

/// What the game draws for a game service that shows nothing itself (the desktop's): the
/// leaderboard over the pause menu, the achievement banner at the top of the screen, and
/// the cloud icon after a sync took something from the cloud.
class GameServiceViews {
public:
    /// The pause menu's leaderboard entry: the service's rows, best first, in a panel that
    /// any tap closes.
    void showLeaderboard(GameContext& ctx);
    void hideLeaderboard();
    bool leaderboardOpen() const { return leaderboard_ && leaderboard_->visible; }
    /// Slides the banner in for three seconds.
    void showAchievementBanner(GameContext& ctx, const std::string& title);
    /// The cloud icon under the top edge: fades in, and out after three seconds.
    void showCloudIcon(GameContext& ctx);
    void dump(nlohmann::json& out) const;

private:
    scene::GroupPtr leaderboard_;
    std::vector<std::string> leaderboardLines_;
    scene::GroupPtr banner_;
    std::string bannerTitle_;
    scene::ImageNodePtr cloudIcon_;
    int cloudIconsShown_ = 0;
};

}  // namespace morvel::game
