#pragma once
#include "game/catalogue/catalogue.h"
#include "game/catalogue/progress.h"

namespace morvel::game {

/// Position of the frontier's level id; 1 (with a log line) when the play order lacks it.
void calcLastLevelAbs(const Catalogue& catalogue, Progress& progress);
/// The start position of a launch, before the bonus rule.
int chooseStartPosition(const Catalogue& catalogue, const Progress& progress);
/// Bonus levels wait until every regular level is finished.
int applyBonusRule(const Catalogue& catalogue, const Progress& progress, int startPosition);

/// The level after a won catalogue level (the tap on the victory screen).
int nextLevelPosition(const Catalogue& catalogue, const Progress& progress, int current, bool replayMode);
/// The level the back key goes on to from the victory screen: unlike the tap, it never picks
/// the bill, ignores replay mode and falls back on the regular levels only.
int backKeyNextLevelPosition(const Catalogue& catalogue, const Progress& progress, int current);

}  // namespace morvel::game
