// The pause menu inside the game object: user-level mode and the hints beside the info button,
// frame by frame on the virtual clock.
#include <gtest/gtest.h>

#include <filesystem>

#include "play_fixture.h"

namespace fs = std::filesystem;
using namespace morvel;
using namespace morvel::game;

namespace {

// A fatal assertion in SetUp makes googletest skip the test body, so the tests run only with the
// title card gone and the hand holding the strip.
class PauseMenuRulesTest : public fixtures::StartedGame {
protected:
    void SetUp() override {
        StartedGame::SetUp();
        frames(10);
        tap(200, 300);  // the title card goes; the hand brings the strip
        frames(20);
        ASSERT_EQ(ctx().play.gameState(), GameState::Holding);
    }
    void tapInfoButton() { tap(ctx().W() - 32, 27); }
    // Returns a copy of the state at the moment of the call, so it has to be called again after
    // frames have run.
    nlohmann::json menu() { return game->stateDump()["menu"]; }
};

TEST_F(PauseMenuRulesTest, AUserLevelTurnsTheMenuIntoTheWayBackToTheStudio) {
    ctx().play.isPlayingUserLevel = true;
    struct Studio : StudioEntrance {
        void openStudio(GameContext&) override { ++opened; }
        void backToStudio(GameContext&) override { ++back; }
        int opened = 0, back = 0;
    } studio;
    game->pauseMenu().setStudioEntrance(&studio);
    tapInfoButton();
    ASSERT_TRUE(game->pauseMenu().isOpen());
    auto m = menu();
    EXPECT_EQ(m["levelNumber"], "Back to Morvel Studio");
    EXPECT_TRUE(m["skipOffer"].is_null());
    EXPECT_FALSE(m["studioButton"]);
    EXPECT_FALSE(game->pauseMenu().upValLevel(ctx(), +1).has_value()) << "the picker has nothing to say";
    tap(ctx().W() / 2, ctx().H() / 2 - 65);
    EXPECT_EQ(studio.back, 1);
    // The menu holds the address of a local object while the game lives on until TearDown, so the
    // pointer is cleared before the object goes out of scope.
    game->pauseMenu().setStudioEntrance(nullptr);
}

TEST_F(PauseMenuRulesTest, TheSkipHintSlidesInEveryThirtySecondsAndALevelLoadStopsIt) {
    // SetUp has already run some frames of this level, so only the rest are run here; 1800 frames
    // at 60 a second are the 30 seconds.
    frames(1800 - ctx().play.levelFrameCount);  // the 1800th frame of the level
    frames(60);  // 500 ms wait and 500 ms slide
    EXPECT_NEAR(menu()["skipHintAlpha"].get<double>(), 1, 1e-9);
    auto info = menu()["infoButton"];
    EXPECT_NEAR(info["tint"][0].get<double>(), 1, 1e-6) << "the info button turns pink";
    EXPECT_NEAR(info["alpha"].get<double>(), 1, 1e-9);
    // By the end of this run 260 frames have passed since frame 1800, about 4.3 s, so the slide
    // out is over.
    frames(200);  // 3.5 s after the hint started it slides out again
    EXPECT_NEAR(menu()["skipHintAlpha"].get<double>(), 0, 1e-9);
    frames(30);  // after 4 s the button fades back and turns black and faint
    info = menu()["infoButton"];
    EXPECT_NEAR(info["tint"][0].get<double>(), 0, 1e-6);
    EXPECT_NEAR(info["tint"][3].get<double>(), 0.15, 1e-6);

    // The count stands at 2090, so this runs 1800 - 290 + 45 = 1555 frames and stops at 3645. That
    // is 750 ms past frame 3600: the 500 ms wait and half of the 500 ms slide.
    frames(1800 - ctx().play.levelFrameCount % 1800 + 45);  // the next hint, half way in
    EXPECT_GT(menu()["skipHintAlpha"].get<double>(), 0);
    game->loadHack();
    EXPECT_EQ(menu()["skipHintAlpha"], 0);
    frames(60);
    EXPECT_EQ(menu()["skipHintAlpha"], 0) << "stopped, not paused";
    EXPECT_NEAR(menu()["infoButton"]["tint"][3].get<double>(), 0.15, 1e-6);
}

TEST_F(PauseMenuRulesTest, TheMenuPausesNeitherTheWorldNorTheFrames) {
    tapInfoButton();
    ASSERT_EQ(ctx().play.gameState(), GameState::Menu);
    const int frameCount = ctx().play.levelFrameCount;
    // SetUp ran only 20 frames after the title card went, so the hand is still on its way and the
    // height of this segment has to change.
    const Vec2 before = ctx().world.position(game->strip().segment(4));
    frames(30);
    EXPECT_EQ(ctx().play.levelFrameCount, frameCount + 30);
    EXPECT_NE(ctx().world.position(game->strip().segment(4)).y, before.y) << "the hand still brings the strip";
    EXPECT_EQ(ctx().play.gameState(), GameState::Menu);
}

TEST(PauseMenuPicker, TheArrowsKeepClearOfAWideLevelNumberInEveryLanguage) {
    logging::setQuiet(true);
    for (const char* lang : {"en", "de", "zh", "ko", "ja", "ru"}) {
        auto started = fixtures::startedGame("iphone", MORVEL_BUNDLE_DIR, kInMemoryData, lang);
        Game& game = *started;
        GameContext& ctx = game.context();
        ctx.saved.progress.lastLevelAbs = 260;
        ctx.play.pickedLevelIndex = 199;
        PauseMenu& menu = game.pauseMenu();
        // Position 199 plus one gives 200, which lies behind the frontier at 260. An empty
        // optional is not equal to false, so this also proves that the picker gave an answer.
        ASSERT_EQ(menu.upValLevel(ctx, +1), false) << lang << ": level 200 is not finished";
        const auto dumped = game.stateDump()["menu"];
        ASSERT_EQ(dumped["levelNumber"], "(#200)") << lang;
        const auto [left, number, right] = menu.pickerBounds();
        EXPECT_GE(number.xMin - left.xMax, 6) << lang << ": the left arrow touches the number";
        EXPECT_GE(right.xMin - number.xMax, 6) << lang << ": the right arrow touches the number";
        EXPECT_GE(left.xMin, 0) << lang;
        EXPECT_LE(right.xMax, ctx.W()) << lang;
    }
}

}  // namespace
