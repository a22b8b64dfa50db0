#pragma once
#include <array>
#include <vector>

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

}  // namespace morvel::game
