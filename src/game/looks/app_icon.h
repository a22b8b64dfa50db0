#pragma once
#include <string>

namespace morvel::render {
struct Image;
}

namespace morvel::game {

struct GameContext;

/// The name of the gold icon, earned by finding one's own gift code (`ctx.goldIcon`).
inline constexpr const char* kGoldIcon = "gold";

/// The app icon of `name` (a variant or the gold icon), 256 × 256: the variant's band, with
/// its overlay when it has one, tilted on the game's pink (gold for the gold icon).
render::Image drawAppIcon(GameContext& ctx, const std::string& name);
/// Makes `name` the app's icon now: the picture drawn into the temporary folder and handed
/// to the device; a failure is logged as "Error Setting Icon:".
void setAppIcon(GameContext& ctx, const std::string& name);
/// The icon rule of a variant change: the icon follows when the variant changed, or on a
/// first run with a variant other than the default; while the level on screen is younger
/// than 10 frames (start-up) 3000 ms later, else at once. The gold icon, once earned,
/// stays.
void appIconAfterVariantChange(GameContext& ctx, const std::string& previous, const std::string& name);
/// The window shows the icon of the saved looks from start-up on (a window's icon does not
/// last from one run to the next as a phone's does); the launcher is left alone.
void showWindowIconAtStartUp(GameContext& ctx);

}  // namespace morvel::game
