// The strip's hinges hold in play: replaying stored solutions that once bent and stretched
// the strip the most, no two neighbouring segments bend far past their limit and no hinge
// stretches by more than a tenth of the segments' spacing.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/log.h"
#include "platform/storage.h"
#include "solver/solver.h"

using namespace morvel;

namespace {

struct StoredRun {
    const char* level;
    const char* shook;  ///< what the level's run did to the strip with one physics step a frame
};

class StripJoints : public ::testing::TestWithParam<StoredRun> {};

TEST_P(StripJoints, HoldWithinTheirLimitsThroughAStoredSolution) {
    logging::setQuiet(true);
    SCOPED_TRACE(std::string("this level's stored run ") + GetParam().shook + " with one physics step a frame");
    const auto file = std::filesystem::path(MORVEL_SOURCE_DIR) / "levels" / "solutions" / "desktop" / (std::string(GetParam().level) + ".txt");
    auto text = platform::Storage::readFile(file.string());
    ASSERT_TRUE(text) << file;
    solver::RunSettings run;
    run.bundleDir = MORVEL_BUNDLE_DIR;
    std::string error;
    const auto r = solver::replayScript(run, *text, error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_GT(r.frames, 100);
    // A few degrees of give past the limit, no more.
    EXPECT_LE(r.heldOverLimitDeg, 4.0) << "while the hand holds the strip";
    EXPECT_LE(r.playOverLimitDeg, 7.0) << "in play";
    EXPECT_LE(r.stretch, 0.10);
}

INSTANTIATE_TEST_SUITE_P(Levels, StripJoints,
                         ::testing::Values(StoredRun{"102", "bent 57 deg past the limit while held"},
                                           StoredRun{"345", "bent 112 deg past the limit in play"},
                                           StoredRun{"194", "stretched neighbours to 24 units apart"},
                                           StoredRun{"114", "bent 60 deg past the limit with two sub-steps"},
                                           StoredRun{"147", "bent 20 deg past the limit with four sub-steps"},
                                           StoredRun{"141", "bent 7 deg past the limit with eight sub-steps"}),
                         [](const auto& info) { return std::string("level_") + info.param.level; });

}  // namespace
