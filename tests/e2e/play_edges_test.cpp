// Play at its edges, through the real game: a win still pending when the level changes, a
// finger lifted over an alert, the photo button let go during the flash; the card that
// teaches the controls until the first win.
#include "menu_run.h"

namespace morvel::e2e {
namespace {

using PlayEdges = PauseMenu;

/// Position 1 (seed 7): this toss comes to rest on the pancake by frame 195, and the
/// victory photograph is up 500 ms later.
const std::string kToss = "10 down 200 300\n11 up\n82 down 192 300\n93 up\n128 down 192 300\n141 up\n";

TEST_F(PlayEdges, AWinPendingWhenASkipLoadsTheNextLevelIsDropped) {
    MenuLayout m = layout();
    // The menu opens while the strip still moves; it comes to rest with the menu open, and
    // the skip's tap lets the victory rule fire just before the skip loads the next level.
    std::string s = kToss + tap(185, m.info()) + dumpAt(200, "resting") + tap(230, m.skipLine1()) + dumpAt(300, "after");
    ASSERT_FALSE(run(s, "--frames 300").is_null()) << output;
    ASSERT_EQ(dumped("resting")["gameState"], "menu");
    auto after = dumped("after");
    EXPECT_EQ(after["currentLevelIndex"], 2);
    EXPECT_EQ(after["gameState"], "hack") << "the next level's card, not a victory over it";
    EXPECT_EQ(after["finishedLevels"], nlohmann::json::array()) << "no level was credited: the win went with its level";
    EXPECT_LE(after["lastLevelAbs"].get<int>(), 2);
}

TEST_F(PlayEdges, AFingerLiftedOverAnAlertLetsThePanDownAndTheNextStripWaitsForATouch) {
    // The finger is down (the pan up) when the back key's question opens; it lifts over it.
    std::string s = kDismiss + "30 down 200 300\n35 key escape\n40 up 192 341\n" + dumpAt(41, "lifted") + "45 alert 2\n" +
                    dumpAt(70, "arrived");
    ASSERT_FALSE(run(s, "--frames 70").is_null()) << output;
    ASSERT_TRUE(dumped("lifted")["alert"].is_object()) << "the alert took the finger";
    auto arrived = dumped("arrived");
    EXPECT_EQ(arrived["gameState"], "holding") << "the hand keeps the strip: no finger is down";
    EXPECT_GT(arrived["panAngle"].get<double>(), 5) << "the pan swung back down";
}

TEST_F(PlayEdges, ThePhotoButtonLetGoDuringTheFlashIsNotPressedAnyMore) {
    // The photograph and its flash come at frame 283; the press and its release fall in it.
    std::string s = kToss + "284 down 192 517.7\n286 up 192 517.7\n" + tap(338, {40, 40}) + dumpAt(343, "after");
    ASSERT_FALSE(run(s, "--frames 343").is_null()) << output;
    auto after = dumped("after");
    EXPECT_TRUE(after["alert"].is_null()) << "a tap elsewhere opens no share question";
    EXPECT_EQ(after["gameState"], "hack") << "it goes on to the next level";
}

/// A language table as the game ships it.
nlohmann::json readTexts(const std::string& lang) {
    std::ifstream in(fs::path(MORVEL_SOURCE_DIR) / "data" / "texts" / (lang + ".json"));
    std::stringstream ss;
    ss << in.rdbuf();
    return nlohmann::json::parse(ss.str(), nullptr, false);
}

/// What the game went through before it was started again on the same data folder.
struct Before {
    const char* label;
    const char* savedFile;  ///< "controlsLearned.json" as a damaged copy left it ("" none)
    bool win;               ///< the first run won the pancake
    bool taughtAfter;       ///< the next start's card still tells the controls
};

void PrintTo(const Before& c, std::ostream* os) { *os << c.label; }

class ControlsTold : public PlayEdges, public ::testing::WithParamInterface<Before> {};

TEST_P(ControlsTold, OnTheFirstCardsUntilTheFirstWin) {
    const auto& c = GetParam();
    if (*c.savedFile) writeDocument("controlsLearned.json", c.savedFile);
    auto first = run(c.win ? kToss + "300 end\n" : kDismiss + "70 down 200 300\n71 up\n150 end\n");
    ASSERT_FALSE(first.is_null()) << output;
    ASSERT_EQ(first["gameState"], c.win ? "victory" : "playing");
    const auto hint = readTexts("en")["controlsHint"];
    auto again = run("", "--frames 3");
    ASSERT_FALSE(again.is_null()) << output;
    EXPECT_EQ(again["gameState"], "hack") << "the next start shows a card";
    EXPECT_EQ(again["titleCard"]["controls"], c.taughtAfter ? hint : nlohmann::json({"", ""}));
    EXPECT_EQ(documentExists("controlsLearned.json") && readDocument("controlsLearned.json") == true, !c.taughtAfter);
}

INSTANTIATE_TEST_SUITE_P(
    PlayEdges, ControlsTold,
    ::testing::Values(Before{"APlayWithoutAWin", "", false, true}, Before{"AWin", "", true, false},
                      Before{"ADamagedFileAndNoWin", "\"yes\"", false, true},
                      Before{"ADamagedFileAndAWin", "[tru", true, false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(PlayEdges, AFreshInstallsFirstCardTellsTheControlsInEveryLanguage) {
    for (const char* lang : {"en", "de", "fr", "es", "ru", "zh", "ja", "ko"}) {
        fs::remove_all(root / "data");
        fs::create_directories(documents());
        auto dump = run("", std::string("--frames 3 --lang ") + lang);
        ASSERT_FALSE(dump.is_null()) << output;
        const auto hint = readTexts(lang)["controlsHint"];
        ASSERT_EQ(hint.size(), 2u) << lang << " has its own two lines";
        EXPECT_EQ(dump["titleCard"]["controls"], hint) << lang;
        if (std::string(lang) != "en") EXPECT_NE(hint, readTexts("en")["controlsHint"]) << lang;
    }
}

}  // namespace
}  // namespace morvel::e2e
