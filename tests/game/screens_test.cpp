// The screen stack that routes touches and the back key, and the play state machine's table.
#include <gtest/gtest.h>

#include "base/log.h"
#include "game/context/game_context.h"
#include "game/context/screen_stack.h"

using namespace morvel;
using namespace morvel::game;

namespace {

/// A screen that notes what reaches it, and may be modal or take the back key.
struct NotingScreen : Screen {
    // The log is held by reference, so all the screens of a test write to the fixture's one
    // vector, and the order of its entries is the order in which the stack reached them. The name
    // is kept as a bare pointer and must outlive the screen, as the literals used here do.
    NotingScreen(const char* n, ScreenLayer l, std::vector<std::string>& log) : n(n), l(l), log(log) {}
    const char* name() const override { return n; }
    ScreenLayer layer() const override { return l; }
    bool modal(const GameContext&) const override { return isModal; }
    void touch(GameContext&, TouchPhase, double, double) override { log.push_back(std::string("touch ") + n); }
    // The call is noted before the answer is given, so a screen that declines the key still shows
    // in the log. That is how the tests see who was asked and where the asking stopped.
    bool backKey(GameContext&) override {
        log.push_back(std::string("back ") + n);
        return takesBack;
    }
    const char* n;
    ScreenLayer l;
    std::vector<std::string>& log;
    // Both start off, and a test sets them directly on a screen, even after it has been shown.
    bool isModal = false, takesBack = false;
};

class ScreenStackTest : public ::testing::Test {
protected:
    void SetUp() override {
        logging::setQuiet(true);
        ctx = std::make_unique<GameContext>(*platform::profileByName("desktop"), MORVEL_BUNDLE_DIR, kInMemoryData, nullptr);
    }
    std::unique_ptr<GameContext> ctx;
    std::vector<std::string> log;
};

TEST_F(ScreenStackTest, TouchesGoUpByLayerAndTheBackKeyComesDownUntilTaken) {
    NotingScreen menu("menu", ScreenLayer::PauseMenu, log), play("play", ScreenLayer::Play, log),
        card("card", ScreenLayer::TitleCard, log);
    ScreenStack stack;
    // Shown in any order, they stand by layer.
    stack.show(*ctx, menu);
    stack.show(*ctx, play);
    stack.show(*ctx, card);
    // The second show of the same card must change nothing: the dump below lists it once.
    stack.show(*ctx, card);
    nlohmann::json dump;
    stack.dump(*ctx, dump);
    EXPECT_EQ(dump["screens"], nlohmann::json({"play", "card", "menu"}));

    // With no modal screen up, this must answer false and deliver nothing. The log is not cleared
    // before the next check, so a touch sent from here would show there as an extra entry.
    EXPECT_FALSE(stack.modalTakes(*ctx, TouchPhase::Began, 0, 0));
    stack.touch(*ctx, TouchPhase::Began, 0, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"touch play", "touch card", "touch menu"}));

    log.clear();
    card.takesBack = true;
    EXPECT_TRUE(stack.backKey(*ctx));
    // The menu is asked first and declines, the card takes the key, and play below it is never
    // asked.
    EXPECT_EQ(log, (std::vector<std::string>{"back menu", "back card"}));
    log.clear();
    // The card would still take the key, so the empty-handed result below shows that a hidden
    // screen is no longer asked.
    stack.hide(*ctx, card);
    EXPECT_FALSE(stack.backKey(*ctx)) << "nobody below takes it: left to the platform";
    EXPECT_EQ(log, (std::vector<std::string>{"back menu", "back play"}));
}

TEST_F(ScreenStackTest, AModalScreenTakesTheWholeTouch) {
    NotingScreen play("play", ScreenLayer::Play, log), alert("alert", ScreenLayer::Alert, log);
    ScreenStack stack;
    stack.show(*ctx, play);
    stack.show(*ctx, alert);
    alert.isModal = true;
    // Asking is also delivering: the alert has its touch after this call alone, with no call to
    // touch(), and play below it gets none.
    EXPECT_TRUE(stack.modalTakes(*ctx, TouchPhase::Began, 0, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"touch alert"}));
}

/// Takes itself off the stack when touched, and puts `next` up instead.
struct HandingOverScreen : Screen {
    HandingOverScreen(ScreenStack& s, Screen& n, std::vector<std::string>& log) : stack(s), next(n), log(log) {}
    const char* name() const override { return "victory"; }
    ScreenLayer layer() const override { return ScreenLayer::Victory; }
    // Runs while the stack is still in the middle of its own touch(), so both calls change the
    // list of screens during the walk over it.
    void touch(GameContext& ctx, TouchPhase, double, double) override {
        log.push_back("touch victory");
        stack.hide(ctx, *this);
        stack.show(ctx, next);
    }
    ScreenStack& stack;
    Screen& next;
    std::vector<std::string>& log;
};

TEST_F(ScreenStackTest, ATouchThatChangesTheStackGoesOnToTheScreensThatWereUp) {
    NotingScreen card("card", ScreenLayer::TitleCard, log), menu("menu", ScreenLayer::PauseMenu, log);
    ScreenStack stack;
    // Declared after the stack and the card because it keeps references to both.
    HandingOverScreen victory(stack, card, log);
    stack.show(*ctx, victory);
    stack.show(*ctx, menu);
    stack.touch(*ctx, TouchPhase::Ended, 0, 0);
    // The menu must still be reached although the victory screen left the stack before the menu's
    // turn. The card stands on a layer below the menu's, so a walk over the changing list could
    // touch it or miss the menu.
    EXPECT_EQ(log, (std::vector<std::string>{"touch victory", "touch menu"})) << "the new card waits for the next touch";
    EXPECT_TRUE(stack.isUp(card));
    EXPECT_FALSE(stack.isUp(victory));
}

TEST(GameStateTable, KnowsTheStepsOfPlayAndNoOthers) {
    using S = GameState;
    struct Step {
        S from, to;
        bool known;
    };
    // Each pair counts in one direction only: Victory to Loading is known, Loading to Victory is
    // not. The last five rows are the refused ones.
    const Step steps[] = {
        {S::Victory, S::Loading, true},   {S::Menu, S::Loading, true},      {S::Loading, S::Hack, true},
        {S::Hack, S::None, true},         {S::None, S::Holding, true},      {S::Holding, S::Playing, true},
        {S::Playing, S::Holding, true},   {S::Playing, S::None, true},      {S::None, S::Victory, true},
        {S::Playing, S::Menu, true},      {S::Menu, S::None, true},         {S::None, S::Menu, true},
        {S::None, S::Playing, true},      {S::Menu, S::Playing, true},      {S::Playing, S::ShowingAlert, true},
        {S::ShowingAlert, S::Playing, true}, {S::Holding, S::None, true},
        {S::Hack, S::Playing, false},     {S::Victory, S::Playing, false},  {S::Loading, S::Victory, false},
        {S::Victory, S::Menu, false},     {S::Hack, S::Menu, false},
    };
    for (const auto& s : steps)
        EXPECT_EQ(isKnownTransition(s.from, s.to), s.known) << gameStateName(s.from) << " -> " << gameStateName(s.to);
}

TEST(GameStateTable, AStepOutsideTheTableIsTakenAndLogged) {
    // The warning is the thing under test, so the quiet mode has to be off before the steps are
    // taken.
    logging::setQuiet(false);
    // Both streams are captured and joined, so the test does not depend on which of them the log
    // writes to.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    PlayState play;
    play.setGameState(GameState::Victory, "test");
    // The table above marks this step as unknown. It must be warned about and still taken, while
    // the step before it, which is known, must leave no line.
    play.setGameState(GameState::Playing, "test");
    std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    // The quiet setting is shared by the whole process, so it is put back before any check can end
    // the test.
    logging::setQuiet(true);
    EXPECT_EQ(play.gameState(), GameState::Playing);
    EXPECT_NE(out.find("WARNING: gameState victory -> playing"), std::string::npos) << out;
    EXPECT_EQ(out.find("none -> victory"), std::string::npos) << out;
}

}  // namespace
