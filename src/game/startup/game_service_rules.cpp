/*
 * Derives the leaderboard score and the all-levels achievement from the progress it is given and
 * passes them to the game service, counting afresh on each call.
 */
#include "game/startup/game_service_rules.h"

#include "base/log.h"

namespace morvel::game {

const char* const kAchievementId = "finished_last_level";

int highScore(const Catalogue& catalogue, const Progress& progress) {
    int score = 0;
    // Capped so that levelIdAt is not asked for a position past the play order. With the frontier
    // at 5 and positions 1, 2, 3, 5 and 7 finished, the score is 4.
    const int last = std::min(progress.lastLevelAbs, catalogue.playOrderLength());
    for (int p = 1; p <= last; ++p)
        if (progress.finished(catalogue.levelIdAt(p))) ++score;
    return score;
}

void uploadHighScore(const ProgressContext& ctx, const SavedState& s) {
    const int score = highScore(ctx.catalogue, s.progress);
    log("_uploadHighScore", score);
    // A service that is not signed in drops it; the null one only records it.
    ctx.gameService.submitScore(kLeaderboardId, score);
    if (ctx.afterUpload) ctx.afterUpload();
}

bool everyLevelFinished(const Catalogue& catalogue, const Progress& progress) {
    // An empty play order would match a count of 0, so it is ruled out first.
    return catalogue.playOrderLength() > 0 && progress.finishedCount() == catalogue.playOrderLength();
}

bool checkAchievement(const ProgressContext& ctx, const SavedState& s) {
    if (!everyLevelFinished(ctx.catalogue, s.progress)) return false;
    log("unlock achievement");
    // Asked before the unlock, because afterwards a first time could not be told from a repeat.
    const bool fresh = !ctx.gameService.achieved(kAchievementId);
    ctx.gameService.unlockAchievement(kAchievementId);
    return fresh;
}

}  // namespace morvel::game
