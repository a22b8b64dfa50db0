// The solver given a player's own level: it searches a win in the slot's file and stores a
// script that the real game, on the same data folder, replays to the victory.
#include "game_runner.h"

namespace morvel::e2e {
namespace {

/// A wide flat box in the middle of the picture, clear of the pan: easy to land on.
const char* kFlatBox = R"(["Flat-box", [[-450,-50,450,-50,450,50,-450,50]], 270, 180, 300, 0.85, 0.9, false, false])";

class SlotSolver : public GameRun {
protected:
    int solve(const std::string& options) {
        return shell(std::string("'") + MORVEL_SOLVER + "' --bundle-dir '" + MORVEL_BUNDLE_DIR + "' " + options);
    }
    std::string data() const { return (root / "data").string(); }
};

TEST_F(SlotSolver, FindsAWinWhoseScriptTheGameReplaysToTheVictory) {
    writeDocument("studioData_3.json", kFlatBox);
    const fs::path solutions = root / "solutions";
    ASSERT_EQ(solve("--slot 3 --data-dir '" + data() + "' --solutions '" + solutions.string() + "' --max-trials 600"), 0)
        << output;
    const fs::path script = solutions / "desktop" / "slot_3.txt";
    ASSERT_TRUE(fs::exists(script)) << output;
    std::ifstream in(script);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "start slot 3 seed 1 device desktop");

    // The stored script, as a player's replay: the real executable on the same data folder.
    const fs::path dump = root / "replayed.json";
    ASSERT_EQ(shell(std::string("'") + MORVEL_BINARY + "' --headless --no-draw --bundle-dir '" + MORVEL_BUNDLE_DIR +
                    "' --data-dir '" + data() + "' --script '" + script.string() + "' --dump-state '" + dump.string() + "'"),
              0)
        << output;
    std::ifstream dumped(dump);
    std::stringstream ss;
    ss << dumped.rdbuf();
    auto state = nlohmann::json::parse(ss.str(), nullptr, false);
    ASSERT_FALSE(state.is_discarded()) << output;
    EXPECT_EQ(state["gameState"], "victory") << output;
    EXPECT_EQ(state["levelName"], "Flat-box");
    EXPECT_EQ(readDocument("studioData_3.json"), nlohmann::json::parse(kFlatBox)) << "replaying changed the slot";

    // The solver replays its own script for the slot too, and refuses it without the slot.
    EXPECT_EQ(solve("--slot 3 --data-dir '" + data() + "' --replay '" + script.string() + "'"), 0) << output;
    EXPECT_NE(solve("--replay '" + script.string() + "'"), 0) << output;
}

TEST_F(SlotSolver, TheStoredWinReplaysWhateverLevelThePlayersProgressStandsAt) {
    // A painted sun: a round object whose every touch leaves the strip rolling a different way.
    writeDocument("studioData_2.json",
                  R"(["Sun", [[-6,-335,60,-331,116,-316,215,-259,259,-214,295,-160,330,-63,336,-6,331,60,316,116,259,215,)"
                  R"(215,259,161,295,64,330,6,336,-59,331,-115,316,-214,259,-259,215,-295,161,-330,64,-336,6,-331,-59,)"
                  R"(-316,-115,-259,-214,-214,-259,-160,-295,-63,-330]], 300, 0, 300, 0.85, 0.9, false, false])");
    const fs::path solutions = root / "solutions";
    ASSERT_EQ(solve("--slot 2 --data-dir '" + data() + "' --solutions '" + solutions.string() + "' --max-trials 600"), 0)
        << output;
    const fs::path script = solutions / "desktop" / "slot_2.txt";
    // The same data folder, the player's progress at play position 300 (a level with other
    // props and another stage than the first): the game stands where the solver stood.
    std::vector<int> decoy(1000, 11);
    decoy[427] = (355 + 13) * 5;  // the level at position 300
    writeDocument("qBinNew.json", nlohmann::json(decoy).dump());
    writeDocument("firstAppV.json", "\"2.22\"");
    const fs::path dump = root / "replayed.json";
    ASSERT_EQ(shell(std::string("'") + MORVEL_BINARY + "' --headless --no-draw --bundle-dir '" + MORVEL_BUNDLE_DIR +
                    "' --data-dir '" + data() + "' --script '" + script.string() + "' --dump-state '" + dump.string() + "'"),
              0)
        << output;
    std::ifstream dumped(dump);
    auto state = nlohmann::json::parse(dumped, nullptr, false);
    ASSERT_FALSE(state.is_discarded()) << output;
    EXPECT_EQ(state["lastLevelAbs"], 300) << "the progress was read";
    EXPECT_EQ(state["gameState"], "victory") << output;

    // Started as the editor's test run instead, the same touches win it: the editor opens
    // on the slot again, which is now marked as played.
    std::ifstream in(script);
    std::string line, testRun;
    while (std::getline(in, line)) {
        if (line.rfind("start slot 2", 0) == 0) line.replace(0, std::string("start slot 2").size(), "start slot 2 test");
        // Its closing "end" gives the run the time to take the editor back up.
        if (line.size() < 4 || line.compare(line.size() - 4, 4, " end") != 0) testRun += line + "\n";
    }
    const fs::path testScript = root / "test_run.txt";
    std::ofstream(testScript) << testRun << "400 end\n";
    ASSERT_EQ(shell(std::string("'") + MORVEL_BINARY + "' --headless --no-draw --bundle-dir '" + MORVEL_BUNDLE_DIR +
                    "' --data-dir '" + data() + "' --script '" + testScript.string() + "' --dump-state '" + dump.string() +
                    "'"),
              0)
        << output;
    EXPECT_NE(output.find("studio: the test run is won"), std::string::npos) << output;
    EXPECT_EQ(readDocument("studioData_2.json")[7], true);
}

TEST_F(SlotSolver, ASlotItCannotReadIsNamedAndNothingIsSolved) {
    writeDocument("studioData_2.json", "[\"Pie\", [[0,0,\"x\",0,1,1]]]");
    struct Case {
        std::string options, says;
    };
    const std::vector<Case> cases = {
        {"--slot 1 --data-dir '" + data() + "'", "studioData_1.json is missing"},
        {"--slot 2 --data-dir '" + data() + "'", "studioData_2.json is damaged"},
        {"--slot 1", "--slot needs a slot from 1 to 101 and --data-dir"},
        {"--slot 102 --data-dir '" + data() + "'", "--slot needs a slot from 1 to 101 and --data-dir"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(solve(c.options), 2) << c.options << "\n" << output;
        EXPECT_NE(output.find(c.says), std::string::npos) << c.options << "\n" << output;
    }
    EXPECT_FALSE(fs::exists(root / "data" / "solutions"));
}

}  // namespace
}  // namespace morvel::e2e
