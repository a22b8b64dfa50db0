// The pause menu at its edges, through the real game: a menu reopened while a skip waits, the
// empty line under the level number, a hint's flash cut short by the menu, the back key
// while an arrow is held.
#include "menu_run.h"

namespace morvel::e2e {
namespace {

using MenuEdges = PauseMenu;

TEST_F(MenuEdges, AMenuReopenedWhileASkipWaitsIsGoneWithTheLevelLoad) {
    MenuLayout m = layout();
    writeProgress(6, {1, 2, 3, 4, 5});
    // The skip at frame 40 loads position 7 half a second later; the menu is open again by then.
    std::string s = kDismiss + tap(30, m.info()) + tap(40, m.skipLine1()) + tap(50, m.info()) + dumpAt(53, "reopened") +
                    dumpAt(75, "loaded") + tap(80, {200, 300}) + tap(150, m.skipLine1()) + dumpAt(200, "played");
    auto last = run(s, "--frames 200");
    ASSERT_FALSE(last.is_null()) << output;
    ASSERT_TRUE(dumped("reopened")["menuOpen"]) << "the menu was open again before the load";
    auto loaded = dumped("loaded");
    EXPECT_EQ(loaded["gameState"], "hack");
    EXPECT_EQ(loaded["currentLevelIndex"], 7);
    EXPECT_FALSE(loaded["menuOpen"]) << "the title card shows no menu";
    EXPECT_TRUE(loaded["menu"]["darkModeChooser"].is_null());
    auto played = dumped("played");
    EXPECT_EQ(played["currentLevelIndex"], 7) << "a tap where the old menu's skip stood skips nothing";
    EXPECT_FALSE(played["waitingForReward"]);
}

TEST_F(MenuEdges, OnlyTheDrawnSkipWordsSkipNotTheEmptyNameLine) {
    MenuLayout m = layout();
    writeProgress(6, {1, 2, 3, 4, 5});
    // The name line under "#6" is empty at the frontier; a tap on it is a tap on nothing.
    Point nameLine{20, m.H / 2 - 65 + 16 + 10};
    std::string s = kDismiss + tap(30, m.info()) + dumpAt(33, "open") + tap(40, nameLine) + dumpAt(80, "after");
    ASSERT_FALSE(run(s, "--frames 80").is_null()) << output;
    ASSERT_TRUE(dumped("open")["menu"]["skipOffer"].is_array()) << "the skip is offered here";
    EXPECT_EQ(dumped("open")["menu"]["levelName"], "");
    auto after = dumped("after");
    EXPECT_EQ(after["currentLevelIndex"], 6);
    EXPECT_FALSE(after["waitingForReward"]);
    EXPECT_FALSE(after["menuOpen"]) << "the tap closes the menu as any tap on nothing";
}

TEST_F(MenuEdges, OpeningTheMenuDuringAHintsFlashLeavesTheInfoButtonFaintAgain) {
    MenuLayout m = layout();
    // The skip hint and the info button's pink flash come at the level's 1800th frame.
    std::string s = kDismiss + dumpAt(1830, "flash") + tap(1840, m.info()) + tap(1860, m.empty()) + dumpAt(2300, "later");
    ASSERT_FALSE(run(s, "--frames 2300").is_null()) << output;
    auto flash = dumped("flash")["menu"]["infoButton"]["tint"];
    ASSERT_NEAR(flash[0].get<double>(), 1, 1e-6) << "the button is pink during the flash";
    auto later = dumped("later");
    EXPECT_FALSE(later["menuOpen"]);
    auto tint = later["menu"]["infoButton"]["tint"];
    EXPECT_NEAR(tint[0].get<double>(), 0, 1e-6) << tint.dump();
    EXPECT_NEAR(tint[3].get<double>(), 0.15, 1e-6) << tint.dump();
    EXPECT_NEAR(later["menu"]["infoButton"]["alpha"].get<double>(), 1, 1e-9);
}

TEST_F(MenuEdges, TheBackKeyWhileAnArrowIsHeldStopsThePickerAndTheNextMenuClosesOnItsFirstTap) {
    MenuLayout m = layout();
    writeProgress(8, {1, 2, 3, 4, 5, 6, 7});
    Point right = m.rightArrow();
    // At the frontier the right arrow has nowhere to go; the finger stays on it while the
    // back key closes the menu, and it goes on repeating unseen.
    std::string s = kDismiss + tap(30, m.info()) + "40 down " + std::to_string(right.x) + " " + std::to_string(right.y) +
                    "\n45 key escape\n" + dumpAt(46, "closed") + "100 up\n" + tap(110, m.info()) + dumpAt(113, "open") +
                    tap(120, m.empty()) + dumpAt(125, "again");
    ASSERT_FALSE(run(s, "--frames 125").is_null()) << output;
    EXPECT_FALSE(dumped("closed")["menuOpen"]);
    EXPECT_EQ(dumped("closed")["gameState"], "holding");
    ASSERT_TRUE(dumped("open")["menuOpen"]);
    auto again = dumped("again");
    EXPECT_FALSE(again["menuOpen"]) << "the reopened menu closes on its first tap on nothing";
}

}  // namespace
}  // namespace morvel::e2e
