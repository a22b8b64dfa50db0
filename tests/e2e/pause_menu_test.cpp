// The pause menu, the level picker, the skip, the back key, the more menu and dark mode,
// driven through the real game with scripted touches on the virtual clock.
#include "menu_run.h"

namespace morvel::e2e {
namespace {

// Each script line carries the frame at which it acts, so the whole session is written first, run
// once, and then judged from the named dumps. The arrows walk 6, 5, 4, 5, 6, and a third right tap
// at frame 80 tries to leave the frontier.
TEST_F(PauseMenu, ThePickerStepsThroughUnlockedLevelsDimmingItsEndsAndBracketingSkippedOnes) {
    MenuLayout m = layout();
    writeProgress(6, {1, 2, 3, 5});  // position 4 was skipped; the frontier's level 6 is open
    // The dumps come a few frames after their taps so that the game has handled the touch. A tap
    // on an empty spot closes the menu, and since the picker is back on the level on screen by
    // then, nothing has to load.
    std::string s = kDismiss + tap(30, m.info()) + dumpAt(33, "open") + tap(40, m.leftArrow()) + dumpAt(43, "five") +
                    tap(50, m.leftArrow()) + dumpAt(53, "four") + tap(60, m.rightArrow()) + tap(70, m.rightArrow()) +
                    tap(80, m.rightArrow()) + dumpAt(83, "back") + tap(90, m.empty()) + dumpAt(95, "closed");
    // A null result means the run gave no usable dump. Stopping here with the console output keeps
    // the later checks from failing on missing values and hiding the real cause.
    auto last = run(s, "--frames 100");
    ASSERT_FALSE(last.is_null()) << output;

    auto open = dumped("open");
    EXPECT_EQ(open["gameState"], "menu");
    // The state kept here is the one closing must bring back, which the "closed" dump checks.
    EXPECT_EQ(open["stateBeforeMenu"], "holding");
    EXPECT_TRUE(open["menuOpen"]);
    EXPECT_EQ(open["pickedLevelIndex"], 6);
    EXPECT_EQ(open["menu"]["levelNumber"], "(#6)");
    EXPECT_EQ(open["menu"]["levelName"], "") << "the level on screen is not named";
    EXPECT_EQ(open["menu"]["rightArrowAlpha"], 0.3) << "the frontier";
    EXPECT_EQ(open["menu"]["leftArrowAlpha"], 1);
    // The dump falls while the button is still turning, so only a start of the turn can be
    // asserted, not the final angle.
    EXPECT_GT(open["menu"]["infoButton"]["rotation"].get<double>(), 0) << "turning to 45° in 200 ms";

    auto five = dumped("five");
    EXPECT_EQ(five["gameState"], "menu") << "an arrow keeps the menu open";
    EXPECT_EQ(five["menu"]["levelNumber"], "#5");
    EXPECT_NE(five["menu"]["levelName"], "");
    EXPECT_EQ(five["menu"]["rightArrowAlpha"], 1);
    EXPECT_EQ(dumped("four")["menu"]["levelNumber"], "(#4)") << "skipped: in round brackets";

    auto back = dumped("back");
    // Two right taps lead from 4 back to 6, and the third must change nothing.
    EXPECT_EQ(back["pickedLevelIndex"], 6) << "never beyond the frontier";
    EXPECT_EQ(back["menu"]["rightArrowAlpha"], 0.3);

    auto closed = dumped("closed");
    EXPECT_FALSE(closed["menuOpen"]);
    EXPECT_EQ(closed["gameState"], "holding");
    EXPECT_EQ(closed["currentLevelIndex"], 6);
    // A reload at the closing tap on frame 90 would have restarted this counter, leaving only a
    // handful of frames by the dump at 95.
    EXPECT_GT(closed["levelFrameCount"].get<int>(), 80) << "the level on screen was not loaded again";
}

// Starting at 3, three left taps go to 2, to 1, and then nowhere. Closing on position 1 while 3 is
// on screen is what triggers the load; the test above closes on the same level and gets its old
// state back.
TEST_F(PauseMenu, TheLeftArrowIsDimmedAtPositionOneAndAnotherPickedLevelLoadsOnClosing) {
    MenuLayout m = layout();
    writeProgress(3, {1, 2});
    std::string s = "start 3\n" + kDismiss + tap(30, m.info()) + tap(40, m.leftArrow()) + tap(50, m.leftArrow()) +
                    tap(60, m.leftArrow()) + dumpAt(63, "first") + tap(70, m.empty()) + dumpAt(75, "loaded");
    auto last = run(s, "--frames 80");
    ASSERT_FALSE(last.is_null()) << output;
    auto first = dumped("first");
    EXPECT_EQ(first["pickedLevelIndex"], 1) << "never below position 1";
    EXPECT_EQ(first["menu"]["leftArrowAlpha"], 0.3);
    EXPECT_EQ(first["menu"]["rightArrowAlpha"], 1);
    auto loaded = dumped("loaded");
    // "hack" is the state in which the title card is up, so it tells a fresh load from a return to
    // "holding".
    EXPECT_EQ(loaded["gameState"], "hack");
    EXPECT_EQ(loaded["currentLevelIndex"], 1);
    EXPECT_EQ(loaded["titleCard"]["headline"], "Vuve Varu #1");
    EXPECT_NE(output.find("load new"), std::string::npos);
}

struct HoldCase {
    // Goes both to layout() and to --device: the touch points must be computed for the same screen
    // the game runs on.
    std::string device;
    // Kept as JSON because the strength is a number on one device and a word on another.
    nlohmann::json haptic;  ///< what each stop gives, null for none
};

class HeldArrow : public PauseMenu, public ::testing::WithParamInterface<HoldCase> {};

// Position 8 is the only skipped level on the way down from 12, so the run must slow once and give
// one tick, however many finished levels it passes.
TEST_P(HeldArrow, RunsThroughFinishedLevelsAndPausesOnSkippedOnesWithATick) {
    const HoldCase& c = GetParam();
    MenuLayout m = layout(c.device);
    writeProgress(12, {1, 2, 3, 4, 5, 6, 7, 9, 10, 11});  // 8 skipped, 12 is the frontier
    std::string s = kDismiss + tap(30, m.info());
    s += "40 down " + std::to_string(m.leftArrow().x) + " " + std::to_string(m.leftArrow().y) + "\n";
    // One dump for every frame from 40 to 110, 71 in all, because the test counts how long each
    // level stays picked. The finger lifts only at 111, after the last dump, so the arrow is held
    // throughout.
    for (int f = 40; f <= 110; ++f) s += dumpAt(f, "h" + std::to_string(f));
    s += "111 up\n";
    auto last = run(s, "--frames 112 --device " + c.device);
    ASSERT_FALSE(last.is_null()) << output;

    std::map<int, int> framesOn;  // picked level → frames shown
    // A level not yet in the map starts at zero, so one the picker never showed reads as 0 below
    // and fails its check.
    for (int f = 40; f <= 110; ++f) framesOn[dumped("h" + std::to_string(f))["pickedLevelIndex"].get<int>()]++;
    EXPECT_EQ(framesOn[11], 22) << "the first step at once, the next when the counter reaches 24";
    EXPECT_EQ(framesOn[10], 4);
    EXPECT_EQ(framesOn[9], 4);
    EXPECT_GE(framesOn[8], 16) << "the skipped level holds the picker";
    // The counter runs from 5 to 24 here, and 24 - 5 = 19 frames. Changing either end of the hold
    // changes this number.
    EXPECT_EQ(framesOn[8], 19) << "held from 5 back to 24 on the counter";
    EXPECT_EQ(framesOn[7], 4) << "then it runs on";

    auto haptics = last["haptics"];
    if (c.haptic.is_null()) {
        EXPECT_TRUE(haptics.empty()) << haptics.dump();
    } else {
        // Must stop on a wrong size, since the next lines index the first entry.
        ASSERT_EQ(haptics.size(), 1u) << haptics.dump();
        EXPECT_EQ(haptics[0]["kind"], c.haptic["kind"]);
        EXPECT_EQ(haptics[0]["strength"], c.haptic["strength"]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Devices, HeldArrow,
    ::testing::Values(HoldCase{"android-phone", {{"kind", "vibration"}, {"strength", 5}}},
                      HoldCase{"iphone", {{"kind", "impact"}, {"strength", "medium"}}},
                      HoldCase{"desktop", nullptr}),
    [](const auto& info) {
        // Test names may not contain dashes, so "android-phone" becomes "androidphone".
        // std::remove only moves the kept characters forward; erase then cuts the leftover tail.
        std::string n = info.param.device;
        n.erase(std::remove(n.begin(), n.end(), '-'), n.end());
        return n;
    });

// The skip is tapped at frame 40 and the dumps at 70 and 73 close in on the half second from both
// sides. Opening the menu again waits until frame 140, because the info button does nothing while
// the new card is up.
TEST_F(PauseMenu, SkippingLoadsTheNextLevelAfterHalfASecondAndLeavesTheSkippedOneUnfinished) {
    MenuLayout m = layout();
    writeProgress(6, {1, 2, 3, 4, 5});
    std::string s = kDismiss + tap(30, m.info()) + dumpAt(33, "offer") + tap(40, m.skipLine1()) + dumpAt(44, "waiting") +
                    dumpAt(70, "before") + dumpAt(73, "after") + tap(80, {200, 300}) + dumpAt(85, "card") +
                    tap(140, m.info()) + tap(150, m.leftArrow()) + dumpAt(153, "picker");
    auto last = run(s, "--frames 160");
    ASSERT_FALSE(last.is_null()) << output;
    auto offer = dumped("offer");
    ASSERT_TRUE(offer["menu"]["skipOffer"].is_array()) << offer["menu"].dump();
    EXPECT_EQ(offer["menu"]["skipOffer"][0], "Tap here");

    auto waiting = dumped("waiting");
    EXPECT_FALSE(waiting["menuOpen"]) << "the skip closes the menu";
    // The index moves on as soon as the skip is tapped, well before the level loads. That is why
    // the delay is measured by the game state and not by this number.
    EXPECT_EQ(waiting["currentLevelIndex"], 7);
    EXPECT_TRUE(waiting["waitingForReward"]);
    EXPECT_NE(dumped("before")["gameState"], "hack") << "not yet: half a second after the tap";
    auto after = dumped("after");
    EXPECT_EQ(after["gameState"], "hack");
    EXPECT_EQ(after["titleCard"]["headline"], "Vuve Varu #7");
    EXPECT_FALSE(after["waitingForReward"]);

    auto card = dumped("card");
    EXPECT_EQ(card["lastLevelAbs"], 7) << "the new card's touch moves the frontier";
    auto finished = card["finishedLevels"];
    // finishedLevels holds level ids, not positions, so position 6 has to be translated before
    // counting.
    EXPECT_EQ(std::count(finished.begin(), finished.end(), idAt(6)), 0) << "the skipped level stays unfinished";
    EXPECT_EQ(dumped("picker")["menu"]["levelNumber"], "(#6)");
}

struct OfferCase {
    std::string name;
    int frontier;      ///< saved frontier position (0: a fresh game)
    int start;         ///< the script's start position (0: the saved one)
    bool offered;
};

// The cases separate the two conditions: behind the frontier there is no offer, and at the last
// position there is none either.
class SkipOffer : public PauseMenu, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(SkipOffer, StandsOnlyAtTheFrontierAndNeverOnTheBill) {
    const OfferCase& c = GetParam();
    MenuLayout m = layout();
    // A frontier of 0 writes no progress at all, which leaves the game in its first-start state.
    if (c.frontier > 0) writeProgress(c.frontier, {1, 2, 3, 4});
    std::string s = (c.start > 0 ? "start " + std::to_string(c.start) + "\n" : "") + kDismiss + tap(30, m.info()) +
                    dumpAt(33, "open");
    ASSERT_FALSE(run(s, "--frames 35").is_null()) << output;
    auto open = dumped("open");
    ASSERT_TRUE(open["menuOpen"]) << open["gameState"];
    // A missing offer is simply not an array, so one comparison covers both the offered and the
    // refused cases.
    EXPECT_EQ(open["menu"]["skipOffer"].is_array(), c.offered) << open["menu"].dump();
}

INSTANTIATE_TEST_SUITE_P(Levels, SkipOffer,
                         ::testing::Values(OfferCase{"AtTheFrontier", 5, 0, true},
                                           OfferCase{"BehindTheFrontier", 10, 5, false},
                                           OfferCase{"OnTheBillAtTheEnd", 0, 314, false}),
                         [](const auto& info) { return info.param.name; });

TEST_F(PauseMenu, TheSkipLineNamesTheLevelAsTheLanguageSaysIt) {
    // The numbered level at position 226 is called a level by its name already; the cat's
    // Chinese name carries the body's 身上, which the line leaves out whole. Russian puts a
    // bonus level's name after "на" in its own case (bonus levels are not started from the
    // frontier: the game starts at their play position).
    const struct {
        const char* language;
        int levelId;
        const char* line;
        // 0 leaves out the start command, so the level comes from the saved frontier; the bonus
        // levels give their position instead.
        int position = 0;
    } cases[] = {
        {"zh", 266, "跳过第226关"},
        {"ko", 266, "레벨 226 건너뛰기"},
        {"de", 266, "um Level 226 zu überspringen"},
        {"fr", 266, "pour passer le niveau 226"},
        {"zh", 318, "跳过猫的关卡"},
        {"ru", 105, "чтобы не застревать на бонусном уровне 1", 302},
        {"ru", 114, "чтобы не застревать на бонусном уровне 10", 311},
        {"ru", 9, "чтобы не застревать на блине"},
    };
    MenuLayout m = layout();
    for (const auto& c : cases) {
        // Writes the saved frontier directly by level id, where writeProgress() takes a position.
        // Slot 427 carries the id as (id + 13) * 5, so level 266 is stored as (266 + 13) * 5 =
        // 1395, and the other slots hold a constant. The document is rewritten for each case
        // because the runs share one data folder.
        std::vector<int> frontier(1000, 11);
        frontier[427] = (c.levelId + 13) * 5;
        writeDocument("qBinNew.json", nlohmann::json(frontier).dump());
        writeDocument("firstAppV.json", "2.22");
        const std::string start = c.position ? "start " + std::to_string(c.position) + "\n" : "";
        ASSERT_FALSE(run(start + kDismiss + tap(30, m.info()) + dumpAt(33, "open"), std::string("--frames 35 --lang ") + c.language)
                         .is_null())
            << output;
        // Makes sure the game stands on the intended level first; otherwise a wrong line could be
        // blamed on the translation.
        ASSERT_EQ(dumped("open")["levelId"], c.levelId) << c.language;
        auto offer = dumped("open")["menu"]["skipOffer"];
        ASSERT_TRUE(offer.is_array()) << c.language << " " << c.levelId << ": " << dumped("open")["menu"].dump();
        // Entry 0 is the "Tap here" line; the level is named in the second one.
        EXPECT_EQ(offer[1], c.line) << c.language << " " << c.levelId;
    }
}

TEST_F(PauseMenu, TheInfoButtonDoesNotOpenTheMenuOnTheTitleCardOrTheVictoryScreen) {
    MenuLayout m = layout();
    writeDocument("darkModeMode.json", "2");
    // A toss that lands the strip on the pancake of position 1 (seed 7).
    std::string toss = kDismiss + "82 down 192 300\n93 up\n128 down 192 300\n141 up\n";
    // No dismissing touch comes before the tap, so the card is still up when the button is hit.
    auto onCard = run(tap(3, m.info()) + dumpAt(6, "card"), "--frames 8");
    ASSERT_FALSE(onCard.is_null()) << output;
    auto card = dumped("card");
    EXPECT_FALSE(card["menuOpen"]);
    // Still "none", so the menu did not open and close again between the tap and the dump.
    EXPECT_EQ(card["stateBeforeMenu"], "none");
    EXPECT_NEAR(card["menu"]["overlayColor"][0].get<double>(), 0.6, 1e-6) << "the colours follow dark mode all the same";

    auto won = run(toss + "290 dump " + (root / "won.json").string() + "\n" + tap(300, m.info()) + dumpAt(304, "tapped"),
                   "--frames 306");
    ASSERT_FALSE(won.is_null()) << output;
    // Without a win by frame 290 the tap at 300 would prove nothing about the victory screen, so
    // the test stops here if the toss misses.
    ASSERT_EQ(dumped("won")["gameState"], "victory");
    auto tapped = dumped("tapped");
    EXPECT_FALSE(tapped["menuOpen"]);
    EXPECT_EQ(tapped["stateBeforeMenu"], "none");
    EXPECT_EQ(tapped["gameState"], "hack") << "the tap goes on to the next level as any tap";
}

// Each state gets a run of its own, and each script starts at 4 explicitly, so what an earlier run
// saved does not decide where the next begins.
TEST_F(PauseMenu, TheBackKeyInEachState) {
    MenuLayout m = layout();
    writeProgress(4, {1, 2, 3});
    // Title card: the exit question; "Cancel" keeps the game.
    auto card = run("start 4\n5 key escape\n" + dumpAt(6, "asked") + "8 alert 2\n" + dumpAt(9, "kept"), "--frames 12");
    ASSERT_FALSE(card.is_null()) << output;
    auto asked = dumped("asked");
    ASSERT_TRUE(asked["alert"].is_object());
    EXPECT_EQ(asked["alert"]["title"], "Exit");
    EXPECT_EQ(asked["alert"]["message"], "Do you want to quit playing?");
    EXPECT_EQ(asked["alert"]["buttons"], nlohmann::json::array({"Close game", "Cancel"}));
    EXPECT_TRUE(dumped("kept")["alert"].is_null());
    // The run reached its full 12 frames, so neither the question nor "Cancel" ended the game.
    EXPECT_EQ(card["frame"], 12);

    // Holding: "Close game" ends the app.
    auto closed = run("start 4\n" + kDismiss + "30 key b\n31 alert 1\n", "--frames 100");
    // Answers count from 1 in the order of the buttons: 1 is "Close game", 2 is "Cancel". The run
    // was allowed 100 frames, so stopping at 31 can only come from the answer.
    ASSERT_FALSE(closed.is_null()) << output;
    EXPECT_EQ(closed["frame"], 31) << "the app ended after the answer";
    EXPECT_EQ(exitCode, 0);

    // Menu: closes at once, the info button upright while it was still turning …
    auto menu = run("start 4\n" + kDismiss + tap(30, m.info()) + "34 key escape\n" + dumpAt(34, "menu"), "--frames 35");
    ASSERT_FALSE(menu.is_null()) << output;
    auto afterMenu = dumped("menu");
    EXPECT_FALSE(afterMenu["menuOpen"]);
    EXPECT_EQ(afterMenu["gameState"], "holding");
    // The dump is taken in the frame of the key itself, when the button would still be turning if
    // it were animated back.
    EXPECT_EQ(afterMenu["menu"]["infoButton"]["rotation"], 0) << "upright at once";
    // … and loads the level picked before.
    auto picked = run("start 4\n" + kDismiss + tap(30, m.info()) + tap(40, m.leftArrow()) + "50 key escape\n" +
                          dumpAt(51, "picked"),
                      "--frames 52");
    // Picking 3 while 4 is on screen and then pressing the key loads 3, just as closing by a tap
    // would.
    ASSERT_FALSE(picked.is_null()) << output;
    EXPECT_EQ(dumped("picked")["gameState"], "hack");
    EXPECT_EQ(dumped("picked")["currentLevelIndex"], 3);

    // Between the card and the strip nothing is live: the key is the platform's.
    auto none = run("start 4\n10 down 200 300\n11 up\n12 key escape\n" + dumpAt(13, "none"), "--frames 14");
    ASSERT_FALSE(none.is_null()) << output;
    EXPECT_TRUE(dumped("none")["alert"].is_null());
    // A missing alert alone could mean that the key never arrived; the console line proves it was
    // seen and passed on.
    EXPECT_NE(output.find("left to the platform"), std::string::npos);
}

// Starts from a fresh game, so winning position 1 leaves 2 as the next unfinished level.
TEST_F(PauseMenu, TheBackKeyOnTheVictoryScreenGoesToTheNextUnfinishedLevel) {
    std::string toss = kDismiss + "82 down 192 300\n93 up\n128 down 192 300\n141 up\n";
    auto dump = run(toss + "300 key escape\n" + dumpAt(302, "next"), "--frames 304");
    ASSERT_FALSE(dump.is_null()) << output;
    auto next = dumped("next");
    EXPECT_EQ(next["gameState"], "hack");
    EXPECT_EQ(next["currentLevelIndex"], 2);
}

// The order matters: the third alert button opens the chooser, the chooser sets mode 2, and the
// second visit to the more menu opens a web page. Only then is another level picked and the menu
// closed, which is the first moment the new look may show.
TEST_F(PauseMenu, TheSwitchesAndTheMoreMenuKeepTheMenuOpenAndDarkModeWaitsForTheNextLevel) {
    MenuLayout m = layout();
    writeProgress(3, {1, 2});
    std::string s = "start 3\n" + kDismiss + tap(30, m.info()) + tap(40, m.mute()) + dumpAt(43, "muted") +
                    tap(50, m.more()) + dumpAt(53, "more") + "55 alert 3\n" + dumpAt(56, "chooser") +
                    tap(60, m.chooser(2)) + dumpAt(63, "chosen") + tap(70, m.more()) + "75 alert 2\n" +
                    tap(80, m.leftArrow()) + tap(90, m.empty()) + dumpAt(95, "next");
    auto last = run(s, "--frames 96");
    ASSERT_FALSE(last.is_null()) << output;

    auto muted = dumped("muted");
    EXPECT_TRUE(muted["menuOpen"]);
    EXPECT_FALSE(muted["soundOn"]);
    // Read from the file after the run, so this checks that the switch was saved and not just
    // shown.
    EXPECT_EQ(readDocument("soundOn.json"), false);

    auto more = dumped("more");
    ASSERT_TRUE(more["alert"].is_object());
    // Positions 1 and 2 were written as finished, which gives the 2.
    EXPECT_EQ(more["alert"]["title"], "2/314") << "finished levels / the play order";
    EXPECT_EQ(more["alert"]["buttons"].size(), 4u);
    EXPECT_EQ(more["alert"]["buttons"][2], "Change dark mode");
    // The full-strength entry marks the current mode, counted from 0 and faint for the rest, so
    // mode 2 lights the last one after the choice.
    EXPECT_EQ(dumped("chooser")["menu"]["darkModeChooser"], nlohmann::json::array({1, 0.15, 0.15}));

    auto chosen = dumped("chosen");
    EXPECT_TRUE(chosen["menuOpen"]);
    EXPECT_EQ(chosen["darkModeMode"], 2);
    EXPECT_EQ(chosen["menu"]["darkModeChooser"], nlohmann::json::array({0.15, 0.15, 1}));
    EXPECT_EQ(chosen["backgroundColor"][0], 1) << "the level on screen keeps its look";
    // The two counters agree only as long as the first level loaded has never been replaced.
    EXPECT_EQ(chosen["levelFrameCount"], chosen["frame"]) << "and is not loaded again";
    EXPECT_EQ(readDocument("darkModeMode.json"), 2);

    auto next = dumped("next");
    EXPECT_EQ(next["currentLevelIndex"], 2);
    EXPECT_NEAR(next["backgroundColor"][0].get<double>(), 85 / 255.0, 1e-6) << "dark from the next level on";
    ASSERT_EQ(next["openedUrls"].size(), 1u);
    // Compares just the end of the address. 21 is the length of the expected text and must change
    // together with it.
    EXPECT_EQ(next["openedUrls"][0].get<std::string>().substr(next["openedUrls"][0].get<std::string>().size() - 21),
              "/privacypolicy/morvel");
}

struct DarkCase {
    std::string appearance;  ///< --dark or --light
    int mode;
    bool dark;
};

class DarkMode : public PauseMenu, public ::testing::WithParamInterface<DarkCase> {};

// Mode 0 follows the device, 1 stays light and 2 stays dark. Running each under both appearances
// shows that the two fixed modes ignore the device.
TEST_P(DarkMode, FollowsTheChoiceOrTheDevice) {
    const DarkCase& c = GetParam();
    MenuLayout m = layout();
    writeDocument("darkModeMode.json", std::to_string(c.mode));
    auto d = run(kDismiss + tap(30, m.info()) + dumpAt(33, "open"), "--frames 34 " + c.appearance);
    ASSERT_FALSE(d.is_null()) << output;
    auto open = dumped("open");
    // The colours are floating-point values, so they are compared within a small tolerance. 85 /
    // 255 is about 0.333.
    EXPECT_NEAR(open["backgroundColor"][0].get<double>(), c.dark ? 85 / 255.0 : 1.0, 1e-6);
    EXPECT_NEAR(open["menu"]["overlayColor"][0].get<double>(), c.dark ? 0.6 : 1.0, 1e-6);
    EXPECT_NEAR(open["menu"]["prizeBandColor"][0].get<double>(), c.dark ? 0.0 : 0.4, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Modes, DarkMode,
                         ::testing::Values(DarkCase{"--light", 0, false}, DarkCase{"--dark", 0, true},
                                           DarkCase{"--light", 1, false}, DarkCase{"--dark", 1, false},
                                           DarkCase{"--light", 2, true}, DarkCase{"--dark", 2, true}),
                         [](const auto& info) {
                             // Drops the two leading dashes, which a test name may not contain:
                             // "--light" with mode 0 becomes "lightMode0". The mode number keeps
                             // the three names of one appearance apart.
                             return info.param.appearance.substr(2) + "Mode" + std::to_string(info.param.mode);
                         });

}  // namespace
}  // namespace morvel::e2e
