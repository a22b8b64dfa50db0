// The level solver: stored solutions replay to the same victory on any number of threads,
// twice in a row; a found schedule turns into a script the game itself replays.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "base/log.h"
#include "platform/storage.h"
#include "solver/solver.h"

namespace fs = std::filesystem;
using namespace morvel;

namespace {

// Gathers the stored .txt solutions from all the folders under levels/solutions. With the error
// code, a folder that cannot be opened gives an empty list instead of an exception, and the test
// below then skips itself.
std::vector<std::string> storedSolutions() {
    std::vector<std::string> files;
    std::error_code ec;
    for (auto& e : fs::recursive_directory_iterator(fs::path(MORVEL_SOURCE_DIR) / "levels" / "solutions", ec))
        if (e.path().extension() == ".txt") files.push_back(e.path().string());
    // Directory order is unspecified, so sorting keeps the six files picked by the test the same
    // from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

// Replays the files on the given number of threads and returns one result per file, in the order
// of the files. The result list has its full size before the threads start and each worker writes
// only the slots it drew, so no lock is needed.
std::vector<std::string> victoryHashes(const std::vector<std::string>& files, int threads) {
    solver::RunSettings run;
    run.bundleDir = MORVEL_BUNDLE_DIR;
    std::vector<std::string> hashes(files.size());
    std::vector<std::thread> pool;
    std::atomic<size_t> next{0};
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            // The shared counter gives an index to one worker alone; a worker that draws an index
            // past the end stops.
            for (size_t i = next++; i < files.size(); i = next++) {
                std::string error;
                auto r = solver::replayScript(run, *platform::Storage::readFile(files[i]), error);
                hashes[i] = r.won ? r.stateHash : "no victory";
            }
        });
    for (auto& th : pool) th.join();
    return hashes;
}

TEST(Solver, StoredSolutionsGiveTheSameVictoryOnOneOrManyThreadsAndTwiceInARow) {
    logging::setQuiet(true);
    auto files = storedSolutions();
    if (files.empty()) GTEST_SKIP() << "no stored solutions";
    if (files.size() > 6) files.resize(6);  // a handful is enough to show it; CI replays them all
    auto one = victoryHashes(files, 1);
    auto many = victoryHashes(files, 4);
    auto again = victoryHashes(files, 4);
    for (size_t i = 0; i < files.size(); ++i) {
        // Without this check, runs that all failed to win would still compare as equal.
        EXPECT_NE(one[i], "no victory") << files[i];
        EXPECT_EQ(one[i], many[i]) << files[i];
        EXPECT_EQ(many[i], again[i]) << files[i];
    }
}

TEST(Solver, AScheduleBecomesAScriptThatReplaysToTheSameResult) {
    logging::setQuiet(true);
    solver::RunSettings run;
    run.bundleDir = MORVEL_BUNDLE_DIR;
    // A fixed starting state, so the test works on the same schedule in each run.
    uint64_t state = 42;
    solver::Schedule s = solver::randomSchedule(state);
    auto direct = solver::runTrial(run, 1, s);
    std::string script = solver::scheduleToScript(1, "desktop", s, direct.frames, 7);
    // Searching backwards from position 0 can only match at the very start, so this tests the
    // script's first line.
    EXPECT_EQ(script.rfind("start 1 seed 1 device desktop\n", 0), 0u) << script;
    std::string error;
    auto replayed = solver::replayScript(run, script, error);
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_EQ(replayed.won, direct.won);
    EXPECT_EQ(replayed.frames, direct.frames);
}

TEST(Solver, SolvingThePancakeFindsAWinWithinTheBudget) {
    logging::setQuiet(true);
    solver::SearchSettings settings;
    settings.run.bundleDir = MORVEL_BUNDLE_DIR;
    settings.maxTrials = 400;
    auto outcome = solver::solveLevel(settings, 1);
    EXPECT_EQ(outcome.status, "solved");
    // The 1 handed to solveLevel is not the level's id: the outcome names id 9.
    EXPECT_EQ(outcome.levelId, 9);
    EXPECT_TRUE(outcome.win.won);
    EXPECT_GT(outcome.frames, 0);
}

}  // namespace
