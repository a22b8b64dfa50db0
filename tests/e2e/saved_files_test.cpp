// The saved files against what can happen to them outside play: a kill in the middle of a
// victory's saves.
#include "game_runner.h"

namespace morvel::e2e {
namespace {

using SavedFiles = GameRun;

const std::string kDismiss = "10 down 200 300\n11 up\n";
/// A toss that lands the strip on the pancake of position 1 (seed 7), level 9.
const std::string kWinningToss = kDismiss + "70 down 200 300\n71 up\n117 down 200 300\n120 up\n";

bool finishedLevel(const nlohmann::json& dump, int id) {
    for (const auto& v : dump["finishedLevels"])
        if (v == id) return true;
    return false;
}

TEST_F(SavedFiles, AVictoryKilledAfterAnySaveStartsWhereTheStartRuleGoesOn) {
    int killedInVictory = 0;
    for (int n = 1;; ++n) {
        ASSERT_LT(n, 40) << "the run never got through its saves";
        fs::remove_all(root / "data");
        fs::create_directories(documents());
        launcher = "MORVEL_KILL_AFTER_SAVE=" + std::to_string(n);
        run(kWinningToss, "--frames 400");
        launcher.clear();
        const bool wasKilled = killed;
        const std::string lastSave = output.substr(output.rfind("_saveJson"));
        if (wasKilled && (lastSave.rfind("_saveJson flev.json", 0) == 0 || lastSave.rfind("_saveJson qBinNew.json", 0) == 0))
            ++killedInVictory;

        auto next = run("", "--frames 3");
        ASSERT_FALSE(next.is_null()) << "after save " << n << ": " << output;
        const bool won = finishedLevel(next, 9);
        if (won) {
            EXPECT_EQ(next["currentLevelIndex"], 2) << "after save " << n;
        } else {
            EXPECT_EQ(next["lastLevelAbs"], 1) << "after save " << n << ": the frontier moved past an unflagged level";
            EXPECT_EQ(next["currentLevelIndex"], 1) << "after save " << n;
        }
        if (!wasKilled) {
            EXPECT_TRUE(won) << "the whole run wins";
            EXPECT_EQ(next["lastLevelAbs"], 2);
            break;
        }
    }
    EXPECT_EQ(killedInVictory, 2) << "a kill after each of the victory's two saves";
}

}  // namespace
}  // namespace morvel::e2e
