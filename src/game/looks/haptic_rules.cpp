/*
 * Turns a request into at most one device call: iOS uses only the style, other platforms only the
 * duration.
 */
#include "game/looks/haptic_rules.h"
#include "game/context/game_context.h"

namespace morvel::game {

void buzz(GameContext& ctx, const std::string& impactStyle, int vibrationMs) {
    if (!ctx.saved.vibraOn || !ctx.hasVibrator()) return;
    if (platform::isIos(ctx.device))
        ctx.services.haptics->impact(impactStyle, ctx.frameCount);
    else
        ctx.services.haptics->vibrate(vibrationMs, ctx.frameCount);
}

}  // namespace morvel::game
