#pragma once
#include "game/startup/saved_state.h"

namespace morvel::game {

/// The achievement for finishing every level of the play order (a build setting on the phones).
extern const char* const kAchievementId;

/// The leaderboard's score: the finished levels among play positions 1 … the frontier
/// (levels finished beyond it do not count).
int highScore(const Catalogue& catalogue, const Progress& progress);
/// Logs the score and sends it to the leaderboard, then runs the
/// context's `afterUpload` (the prize's recount).
void uploadHighScore(const ProgressContext& ctx, const SavedState& state);
/// Every level of the play order is finished: the finished flags (all of them) count as
/// many as the play order is long.
bool everyLevelFinished(const Catalogue& catalogue, const Progress& progress);
/// Unlocks the achievement when every level is finished; true when it was unlocked now
/// for the first time (the desktop then shows its banner).
bool checkAchievement(const ProgressContext& ctx, const SavedState& state);

}  // namespace morvel::game
