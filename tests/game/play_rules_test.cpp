// The victory and off-screen rules on the real game: the strip is put where a rule must
// (or must not) fire, and the game runs frame by frame on its virtual clock.
#include "play_fixture.h"

namespace fs = std::filesystem;
using namespace morvel;
using namespace morvel::game;

namespace {

class PlayRulesTest : public fixtures::PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        startAndRelease();
    }
    /// Runs until the victory is declared (gameState leaves "playing") or the frames run out.
    int framesUntilVictory(int limit) {
        for (int i = 1; i <= limit; ++i) {
            game->frame();
            if (ctx().play.gameState() != GameState::Playing) return i;
        }
        return -1;
    }
};

TEST_F(PlayRulesTest, AStripAtRestOnTheObjectWinsAfterTwoStillFramesAndShowsThePhotograph) {
    addTable(250, 370, 200);
    layStrip(270, 192);
    int f = framesUntilVictory(240);
    ASSERT_GT(f, 0);
    EXPECT_EQ(ctx().play.gameState(), GameState::None);
    EXPECT_EQ(ctx().play.stillFrames, 2);
    frames(31);  // 500 ms later
    EXPECT_EQ(ctx().play.gameState(), GameState::Victory);
    EXPECT_TRUE(ctx().saved.progress.finished(9));
}

TEST_F(PlayRulesTest, HalfInThePanNeverWins) {
    game->onTouch(TouchPhase::Began, 200, 300);  // hold the pan up, nearly level
    frames(90);
    Vec2 panEnd = world().worldPoint(game->strip().panBody(), {90, -12});
    addTable(panEnd.x + 0.5, panEnd.x + 120, panEnd.y);
    layStrip(panEnd.x - 35, panEnd.y - 8);  // four segments over the pan, four over the table
    // A second and a half: later the straight strip has slid down the raised pan and off its
    // handle end, and a new strip comes.
    EXPECT_EQ(framesUntilVictory(90), -1);
    EXPECT_GT(ctx().play.panContacts, 0);
}

TEST_F(PlayRulesTest, BackInThePanTheStripMustTouchTheObjectAgain) {
    addTable(250, 370, 200);
    layStrip(270, 192);
    frames(1);
    ASSERT_TRUE(ctx().play.touchedBase);
    layStrip(60, 300);  // dropped back into the pan
    for (int i = 0; i < 60 && ctx().play.panContacts == 0; ++i) game->frame();
    ASSERT_GT(ctx().play.panContacts, 0);
    EXPECT_FALSE(ctx().play.touchedBase);
    layStrip(270, 192);  // and onto the object again: a new touch
    EXPECT_GT(framesUntilVictory(240), 0);
}

TEST_F(PlayRulesTest, ThreeBrokenStillRunsWinAtTheNextStillFrame) {
    addTable(250, 370, 200);
    layStrip(270, 192);
    int broken = 0;
    for (int i = 0; i < 600 && ctx().play.gameState() == GameState::Playing; ++i) {
        game->frame();
        // Each time a still run starts, nudge the strip so the run breaks, three times over.
        if (ctx().play.stillFrames == 1 && broken < 3) {
            world().setLinearVelocity(game->strip().segment(1), {0, -4});
            ++broken;
        }
    }
    EXPECT_EQ(ctx().play.gameState(), GameState::None);
    EXPECT_EQ(ctx().play.brokenStillRuns, 3);
    EXPECT_EQ(ctx().play.stillFrames, 1) << "one still frame is enough after three broken runs";
}

TEST_F(PlayRulesTest, AStripThrownAboveTheTopIsNotReplacedButOffTheSidesItIs) {
    int count = ctx().saved.morvelCount;
    layStrip(150, -400);
    for (int i = 1; i <= Strip::kSegments; ++i) world().setLinearVelocity(game->strip().segment(i), {0, -300});
    frames(30);
    EXPECT_EQ(ctx().saved.morvelCount, count);
    EXPECT_EQ(ctx().play.gameState(), GameState::Playing);

    // The strip is laid in stage units; the level's zoom decides where the screen's edges are.
    const double zoom = ctx().stage.scale(), ox = ctx().stage.offsetX();
    layStrip((ctx().W() + 40 - ox) / zoom, 200);  // off the right edge
    frames(1);
    EXPECT_EQ(ctx().saved.morvelCount, count + 1);
    EXPECT_EQ(ctx().play.gameState(), GameState::Holding);

    game->onTouch(TouchPhase::Ended, 200, 300);
    frames(60);
    game->onTouch(TouchPhase::Began, 200, 300);
    ASSERT_EQ(ctx().play.gameState(), GameState::Playing);
    layStrip((-120 - ox) / zoom, 200);  // off the left edge (segment 4 left of −35)
    frames(1);
    EXPECT_EQ(ctx().saved.morvelCount, count + 2);
}

TEST_F(PlayRulesTest, TheStripCooksEveryThirtiethFrameItLiesInThePan) {
    int cookingFrames = 0;
    game->onTouch(TouchPhase::Ended, 200, 300);
    for (int i = 0; i < 240; ++i) {
        if (i % 40 == 0) layStrip(50, 330);  // keep dropping it into the pan
        int contactsBefore = ctx().play.panContacts;
        game->frame();
        // The cooking step runs before the physics step, on the contacts of the frame before.
        if (contactsBefore > 0 && ctx().play.levelFrameCount % 30 == 0) ++cookingFrames;
    }
    ASSERT_GT(cookingFrames, 0) << "the strip lay in the pan at some point";
    EXPECT_NEAR(ctx().play.doneness, 0.005 * cookingFrames, 1e-9);
}

}  // namespace
