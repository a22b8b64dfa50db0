/*
 * Translates touches and the back key into calls on Play for the pan, the title card and the
 * victory photograph. Each back key handler checks the game state first and returns false outside
 * its own states, leaving the key unclaimed. The pan and the card answer it with the exit alert,
 * while the photograph moves on.
 */
#include "game/play/play_screens.h"

#include "base/log.h"
#include "game/play/play.h"
#include "game/context/game_context.h"

namespace morvel::game {

void showExitAlert(GameContext& ctx) {
    const Texts& t = ctx.texts;
    ctx.alerts.show({t.closeAlert(1), t.closeAlert(2), {t.closeAlert(3), t.closeAlert(4)}, [&ctx](int button) {
                         if (button == 1) {
                             log("_closeGame");
                             // Only raises a flag; nothing is shut down inside the alert's
                             // callback.
                             ctx.quitRequested = true;
                         }
                     }});
}

void PanScreen::touch(GameContext& ctx, TouchPhase phase, double, double) {
    // While the robot plays, the pan is its alone.
    if (ctx.play.roboChefOn && !ctx.play.robotTouch) return;
    // A cancelled touch counts as a lift, so the pan does not stay raised when the system takes
    // the finger away.
    if (phase == TouchPhase::Began)
        play_.strip_.fingerDown(ctx);
    else if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled)
        play_.strip_.fingerUp(ctx);
}

bool PanScreen::backKey(GameContext& ctx) {
    GameState s = ctx.play.gameState();
    if (s != GameState::Playing && s != GameState::Holding) return false;
    showExitAlert(ctx);
    return true;
}

void TitleCardScreen::touch(GameContext& ctx, TouchPhase phase, double, double) {
    // Only a new touch counts: lifting a finger that was already down when the card appeared does
    // nothing.
    if (phase == TouchPhase::Began && ctx.play.gameState() == GameState::Hack) play_.dismissTitleCard(ctx);
}

bool TitleCardScreen::backKey(GameContext& ctx) {
    if (ctx.play.gameState() != GameState::Hack) return false;
    showExitAlert(ctx);
    return true;
}

void PhotographScreen::touch(GameContext& ctx, TouchPhase phase, double x, double y) {
    const bool began = phase == TouchPhase::Began, moved = phase == TouchPhase::Moved;
    const bool ended = phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
    // The victory screen sees each phase first, and play goes on only when it returns true.
    if (!play_.victory_.onTouch(ctx, began, moved, ended, x, y)) return;
    const PlayState& p = ctx.play;
    // An own level's victory leads back to the studio's menu.
    if (p.isPlayingUserLevel && ctx.openStudioMenu) return ctx.openStudioMenu();
    // A user level without a studio menu to return to is loaded again at its own index.
    play_.goOn(ctx, p.isPlayingUserLevel ? p.currentLevelIndex
                                         : nextLevelPosition(ctx.catalogue, ctx.saved.progress, p.currentLevelIndex,
                                                             p.replayMode));
}

bool PhotographScreen::backKey(GameContext& ctx) {
    if (ctx.play.gameState() != GameState::Victory) return false;
    const PlayState& p = ctx.play;
    if (p.isPlayingUserLevel && ctx.openStudioMenu) {
        ctx.openStudioMenu();
        return true;
    }
    // Unlike the tap, the back key picks the next level without regard to replayMode.
    play_.goOn(ctx, p.isPlayingUserLevel ? p.currentLevelIndex
                                         : backKeyNextLevelPosition(ctx.catalogue, ctx.saved.progress, p.currentLevelIndex));
    return true;
}

}  // namespace morvel::game
