// The special levels through the real game: the camera level's object, the message feed's
// end, the volume keys and the knob, the review's signature.
#include "menu_run.h"

namespace morvel::e2e {
namespace {

using SpecialLevels = PauseMenu;

std::string startAt(int position) { return "start " + std::to_string(position) + " seed 3\n"; }

TEST_F(SpecialLevels, TheCameraLevelsObjectAppearsOnlyOnceTheCardGoes) {
    std::string s = startAt(18) + dumpAt(5, "card") + kDismiss + dumpAt(30, "played");
    ASSERT_FALSE(run(s, "--frames 30").is_null()) << output;
    EXPECT_EQ(dumped("card")["levelId"], 18);
    EXPECT_FALSE(dumped("card")["levelImageVisible"].get<bool>()) << "hidden behind the card";
    EXPECT_TRUE(dumped("played")["levelImageVisible"].get<bool>()) << "the question shows once the card went";
}

TEST_F(SpecialLevels, TheMessageFeedStopsWithTheVictoryAndLeavesNothingOnTheNextLevel) {
    // The simulator's space wins the level at frame 400; the photograph is up by 440.
    std::string s = startAt(102) + kDismiss + dumpAt(399, "playing") + "400 key space\n" + dumpAt(460, "won") +
                    dumpAt(1700, "later") + tap(1710, {200, 300}) + dumpAt(1730, "next");
    ASSERT_FALSE(run(s, "--frames 1730 --simulator").is_null()) << output;
    auto playing = dumped("playing"), won = dumped("won"), later = dumped("later"), next = dumped("next");
    ASSERT_EQ(won["gameState"], "victory");
    EXPECT_GE(playing["props"]["messageFeed"]["posted"].get<int>(), 2) << "cards came while the level was played";
    EXPECT_EQ(later["props"]["messageFeed"]["posted"], won["props"]["messageFeed"]["posted"])
        << "no card after the victory";
    EXPECT_EQ(later["tweetsOnStage"], 0) << "every card went 20 s after it came";
    EXPECT_NE(next["levelId"], 104);
    EXPECT_EQ(next["tweetsOnStage"], 0);
}

TEST_F(SpecialLevels, AMessageCardIsAsWideOnEveryScreen) {
    // A card is 300 units wide whichever file the screen reads (the phones' are twice as large).
    for (const char* device : {"desktop", "iphone", "ipad-pro", "android-phone"}) {
        auto d = run(startAt(102) + kDismiss + dumpAt(30, "feed"), std::string("--frames 30 --device ") + device);
        ASSERT_FALSE(d.is_null()) << output;
        const auto feed = dumped("feed")["props"]["messageFeed"];
        ASSERT_GE(feed["posted"].get<int>(), 1) << device;
        EXPECT_DOUBLE_EQ(feed["newestWidth"].get<double>(), 300) << device;
    }
}

TEST_F(SpecialLevels, EveryMessageCardIsDrawnWithItsPictureOnceItFadesIn) {
    // Drawn, the card posted at the load has its texture by the time it shows (it comes in
    // transparent, and gets the texture the frame after).
    auto d = run(startAt(102) + dumpAt(2, "posted") + dumpAt(30, "shown"), "--frames 30", true);
    ASSERT_FALSE(d.is_null()) << output;
    for (const char* at : {"posted", "shown"}) {
        const auto feed = dumped(at)["props"]["messageFeed"];
        ASSERT_GE(feed["cards"].get<int>(), 1) << at;
        EXPECT_EQ(feed["texturedCards"], feed["cards"]) << at;
    }
}

TEST_F(SpecialLevels, TheVolumeKeysChangeTheGamesVolumeAndTheKnobFollows) {
    struct Case {
        std::string keys;
        double volume;
    } cases[] = {{"", 1}, {"60 key -\n", 15.0 / 16}, {"60 key -\n61 key -\n62 key +\n", 15.0 / 16}, {"60 key +\n", 1}};
    for (const Case& c : cases) {
        std::string s = startAt(204) + kDismiss + c.keys + dumpAt(120, "after");
        ASSERT_FALSE(run(s, "--frames 120").is_null()) << output;
        auto knob = dumped("after")["props"]["volumeKnob"];
        EXPECT_DOUBLE_EQ(dumped("after")["deviceVolume"].get<double>(), c.volume) << c.keys;
        EXPECT_DOUBLE_EQ(knob["atVolume"].get<double>(), c.volume) << c.keys;
        EXPECT_NEAR(knob["y"].get<double>(), knob["baseY"].get<double>() - 220 * (2 * c.volume - 1), 1e-6)
            << "the knob stands as high as the volume: " << c.keys;
    }
}

TEST_F(SpecialLevels, TheReviewIsSignedByThePlayerTheGameServiceKnows) {
    // The game starts on the review itself, built before the game service signs in.
    const auto order = playOrder();
    const auto review = std::find(order.begin(), order.end(), 19);
    ASSERT_NE(review, order.end()) << "the review is in the play order";
    const int position = static_cast<int>(review - order.begin()) + 1;
    const char* user = std::getenv("USER");
    struct Case {
        const char* profile;  ///< the desktop's player profile; empty: none
        std::string name;
    } cases[] = {
        {R"({"player": "Tess Pancake"})", "Tess Pancake"},
        {"", user && *user ? user : "player"},
    };
    for (const Case& c : cases) {
        SetUp();
        if (*c.profile) writeDocument("../player.json", c.profile);
        ASSERT_FALSE(run(startAt(position) + kDismiss + dumpAt(30, "review"), "--frames 30").is_null()) << output;
        auto shown = dumped("review");
        ASSERT_EQ(shown["levelId"], 19);
        EXPECT_EQ(shown["props"]["reviewer"], c.name) << c.profile;
        TearDown();
    }
}

}  // namespace
}  // namespace morvel::e2e
