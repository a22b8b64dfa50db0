// The studio in one game: the editor's test run (the slot played with the editor closed,
// its endings reopening the editor) and the busy cover.
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <unistd.h>

#include "base/log.h"
#include "studio/studio.h"

namespace morvel::studio {
namespace {

namespace fs = std::filesystem;

/// Records every opening of the editor.
struct RecordingEditor : LevelEditor {
    std::vector<std::pair<int, bool>> openings;
    void buildEditor(game::GameContext&, int slot, bool played) override { openings.push_back({slot, played}); }
};

class StudioGame : public ::testing::Test {
protected:
    void SetUp() override {
        logging::setQuiet(true);
        root = fs::temp_directory_path() / ("morvel-test-run-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        game::GameOptions opt;
        opt.device = *platform::profileByName("desktop");
        opt.device.locale = "en-US";
        opt.bundleDir = MORVEL_BUNDLE_DIR;
        opt.dataRoot = (root / "data").string();
        opt.seed = 7;
        game = std::make_unique<game::Game>(opt, nullptr);
        ASSERT_TRUE(game->startUp());
        studio = std::make_unique<Studio>(*game);
        studio->startUp();
        // A flat slab clear of the pan: a strip laid on it comes to rest.
        std::ofstream(game->context().storage.documentsPath("studioData_1.json"))
            << R"(["Flat-cake", [[-400,-60,400,-60,400,60,-400,60]], 270, 180, 300, 0.85, 0.9, false, false])";
    }
    void TearDown() override {
        studio.reset();
        game.reset();
        fs::remove_all(root);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) game->frame();
    }
    /// The card goes, and once the hand holds the strip it lies on the slab.
    void layStripOnTheSlab() {
        frames(10);
        game->onTouch(game::TouchPhase::Began, 200, 300);
        game->onTouch(game::TouchPhase::Ended, 200, 300);
        for (int i = 0; i < 120 && !game->flingStrip({270, 470}, {0, 0}); ++i) frames(1);
    }

    fs::path root;
    std::unique_ptr<game::Game> game;
    std::unique_ptr<Studio> studio;
};

TEST_F(StudioGame, AWonTestRunReopensTheEditorMarkedPlayedWithoutPhotographOrProgress) {
    RecordingEditor editor;
    studio->setEditor(&editor);
    const int frontier = game->context().saved.progress.lastLevelAbs;
    studio->testRun(1);
    EXPECT_TRUE(game->context().play.isPlayingUserLevel);
    EXPECT_EQ(game->stateDump()["levelId"], 0);
    layStripOnTheSlab();
    frames(300);
    EXPECT_EQ(editor.openings, (std::vector<std::pair<int, bool>>{{1, true}}));
    EXPECT_NE(game->context().play.gameState(), game::GameState::Victory);
    EXPECT_FALSE(game->screens().isUp(studio->menu()));
    EXPECT_EQ(game->context().saved.progress.lastLevelAbs, frontier);
    for (const auto& s : game->stateDump()["screens"]) EXPECT_NE(s, "victory");
}

TEST_F(StudioGame, TheStandInSavesThePlayedFlagAndTheBackKeyIsIgnoredDuringTheRun) {
    studio->testRun(1);
    frames(10);
    game->onKey("escape", true);
    frames(5);
    EXPECT_EQ(game->context().alerts.current(), nullptr) << "no question to close the game";
    EXPECT_TRUE(game->context().play.isPlayingUserLevel);
    game->onTouch(game::TouchPhase::Began, 200, 300);
    game->onTouch(game::TouchPhase::Ended, 200, 300);
    for (int i = 0; i < 120 && !game->flingStrip({270, 470}, {0, 0}); ++i) frames(1);
    frames(300);
    auto file = readSlot(game->context().storage, 1);
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->played);
    EXPECT_EQ(file->name, "Flat-cake");
    EXPECT_TRUE(game->screens().isUp(studio->menu()));
}

TEST_F(StudioGame, BackToTheStudioFromThePauseMenuReopensTheEditorUnplayed) {
    RecordingEditor editor;
    studio->setEditor(&editor);
    studio->testRun(1);
    studio->backToStudio(game->context());
    EXPECT_EQ(editor.openings, (std::vector<std::pair<int, bool>>{{1, false}}));
    // Played from the menu instead, the same way back leads to the menu.
    game->context().play.editorIsActive = false;
    studio->backToStudio(game->context());
    EXPECT_EQ(editor.openings.size(), 1u);
    EXPECT_TRUE(game->screens().isUp(studio->menu()));
}

TEST_F(StudioGame, TheBusyCoverTakesEveryTouchOnceOverTheMenu) {
    studio->buildMenu();
    studio->setBusyOverlay(true);
    studio->setBusyOverlay(true, false);
    auto d = game->stateDump();
    std::vector<std::string> screens;
    for (const auto& s : d["screens"]) screens.push_back(s);
    EXPECT_EQ(std::count(screens.begin(), screens.end(), "busyOverlay"), 1);
    EXPECT_EQ(screens.back(), "alerts");
    EXPECT_EQ(screens[screens.size() - 2], "busyOverlay") << "above the menu";
    EXPECT_EQ(d["busyOverlay"]["caption"], "Loading...");
    // A tap on "New Level" under the cover reaches no row.
    // Rows: the level of the day, the shop, slot 1, "New Level".
    const double newLevelY = studio->menu().rowY(3);
    game->onTouch(game::TouchPhase::Began, 192, newLevelY);
    game->onTouch(game::TouchPhase::Ended, 192, newLevelY);
    frames(2);
    EXPECT_FALSE(game->context().storage.exists("studioData_2.json"));
    studio->setBusyOverlay(false);
    EXPECT_FALSE(game->stateDump().contains("busyOverlay"));
    game->onTouch(game::TouchPhase::Began, 192, newLevelY);
    game->onTouch(game::TouchPhase::Ended, 192, newLevelY);
    frames(2);
    EXPECT_TRUE(game->context().storage.exists("studioData_2.json"));
}

}  // namespace
}  // namespace morvel::studio
