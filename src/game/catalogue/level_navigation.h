#pragma once
#include <array>
#include <vector>

#include "game/catalogue/catalogue.h"

namespace morvel::game {

/// Finished flags kept, by level id.
constexpr int kFinishedFlags = 1000;

/// The progress store: the frontier and the finished flags.
struct Progress {
    int lastLevelRel = 0;  ///< level id of the furthest unlocked level (saved)
    int lastLevelAbs = 1;  ///< its play position, always derived by calcLastLevelAbs
    std::array<bool, kFinishedFlags> finishedLevels{};  ///< index = level id - 1
    std::vector<int> decoy;  ///< the 1000 numbers written to "qBinNew.json"

    bool finished(int levelId) const {
        return levelId >= 1 && levelId <= kFinishedFlags && finishedLevels[static_cast<size_t>(levelId - 1)];
    }
    int finishedCount() const;
};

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
