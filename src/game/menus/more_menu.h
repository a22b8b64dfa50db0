#pragma once
#include <string>

namespace morvel::game {

struct GameContext;

class PauseMenu;

/// The addresses and names the more menu shows and opens (settings of the build).
struct MoreMenuSettings {
    std::string author;
    std::string contact;
    std::string website;            ///< the privacy policy lives below it
    std::string developerPageIos;
    std::string developerPageAndroid;
    std::string developerPageDesktop;
};
const MoreMenuSettings& moreMenuSettings();

/// The more menu's progress label: finished levels "/" the play order's length (the gift
/// code once every level is finished).
std::string progressLabel(const GameContext& ctx);

/// The more menu: credits and progress, more games, the privacy policy, the dark mode chooser.
void openMoreMenu(GameContext& ctx, PauseMenu& menu);

}  // namespace morvel::game
