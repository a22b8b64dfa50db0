// The game object on the virtual clock: the title card's timing, the touch going to an
// open alert first, the fake reset and the back key, without drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "play_fixture.h"

namespace fs = std::filesystem;
using namespace morvel;
using namespace morvel::game;

namespace {

// Starts a real game for each test on its own temporary folder, without a renderer. Time moves
// only when a test calls frames, so delays can be checked to the frame.
class GameFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        logging::setQuiet(true);
        // The tag is cleared before the start, so a test that finds it installed knows this start
        // did it.
        logging::resetTag();
        root = fs::temp_directory_path() / ("morvel-flow-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "bundle");
        // The bundle's data is a link to the source tree, so the tests read the real catalogue and
        // texts without copying them.
        fs::create_directory_symlink(fs::path(MORVEL_SOURCE_DIR) / "data", root / "bundle" / "data");
        game = fixtures::startedGame("desktop", (root / "bundle").string(), (root / "data").string());
    }
    void TearDown() override {
        // The game goes first, as it still holds its data folder.
        game.reset();
        logging::resetTag();
        // Removes the data link itself and doesn't follow it, so the source tree's files stay.
        fs::remove_all(root);
    }
    // One frame is 1/60 s of virtual time: 30 frames are 500 ms.
    void frames(int n) {
        for (int i = 0; i < n; ++i) game->frame();
    }
    GameContext& ctx() { return game->context(); }

    fs::path root;
    std::unique_ptr<Game> game;
};

// The strip's delay is bracketed from both sides: after 11 frames (183 ms) no strip may have been
// counted, after 13 (217 ms) exactly one. Twenty frames after the second touch the count must
// still be one, which shows that the delay wasn't started again.
TEST_F(GameFlowTest, TheCoverFadesInAndTheStripComes200MsAfterTheTouch) {
    EXPECT_EQ(ctx().play.gameState(), GameState::Hack);
    EXPECT_TRUE(logging::tagInstalled());
    frames(30);  // 500 ms: the cover has faded to 0.4 (400 ms after a 10 ms wait)
    EXPECT_NEAR(game->titleCard().cover()->alpha, 0.4, 1e-9);
    // Every strip the hand brings is counted in "count.json".
    const int before = ctx().saved.morvelCount;
    auto strips = [&] { return ctx().saved.morvelCount - before; };
    game->onTouch(TouchPhase::Began, 100, 100);
    EXPECT_EQ(ctx().play.gameState(), GameState::None);
    EXPECT_EQ(game->titleCard().cover()->alpha, 0);
    EXPECT_FALSE(game->titleCard().gradient()->visible);
    frames(11);  // 183 ms
    EXPECT_EQ(strips(), 0);
    frames(2);  // 217 ms
    EXPECT_EQ(strips(), 1);
    game->onTouch(TouchPhase::Began, 100, 100);  // a second touch is no title card touch
    frames(20);
    EXPECT_EQ(strips(), 1);
}

// Buttons are numbered from 1, so the starting value 0 means that no answer has come yet, and
// "Cancel" gives 2.
TEST_F(GameFlowTest, AnOpenAlertTakesTheTouchAndAnswersWithTheButtonHit) {
    int answer = 0;
    ctx().alerts.show({"Exit", "Do you want to quit playing?", {"Close game", "Cancel"}, [&](int b) { answer = b; }});
    // The overlay is built during a frame, not by show, so one frame has to pass before there is
    // anything to hit.
    frames(1);
    ASSERT_GT(ctx().alertGroup->numChildren(), 0u);
    game->onTouch(TouchPhase::Began, ctx().W() / 2, ctx().H() / 2 - 200);  // outside the buttons
    game->onTouch(TouchPhase::Ended, ctx().W() / 2, ctx().H() / 2 - 200);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(ctx().play.gameState(), GameState::Hack) << "the card stays: the alert took the touch";
    // Find the second button by its place: the overlay lays two buttons side by side at the
    // bottom of the box.
    double bx = ctx().W() / 2 + 60;
    // y grows downwards, so the largest y among the overlay's children is that of the bottom row,
    // where the buttons are; 60 to the right of the middle falls on the second one.
    double by = 0;
    for (size_t i = 0; i < ctx().alertGroup->numChildren(); ++i) by = std::max(by, ctx().alertGroup->childAt(i)->y);
    game->onTouch(TouchPhase::Began, bx, by);
    game->onTouch(TouchPhase::Ended, bx, by);
    EXPECT_EQ(answer, 2);
    // The answer comes at once on the touch, but the overlay is cleared in the next frame.
    frames(1);
    EXPECT_EQ(ctx().alertGroup->numChildren(), 0u);
}

// Level 3 is loaded first so that the return to position 1 is a visible change. didReset.json is
// the one file checked, as the reset itself must still be saved.
TEST_F(GameFlowTest, FakeResetGoesBackToTheFirstLevelAndSavesNothingMore) {
    ctx().play.currentLevelIndex = 3;
    game->loadHack();
    game->fakeReset();
    EXPECT_EQ(ctx().play.currentLevelIndex, 1);
    EXPECT_EQ(ctx().saved.progress.lastLevelAbs, 1);
    EXPECT_TRUE(ctx().saved.didFakeReset);
    EXPECT_EQ(ctx().play.gameState(), GameState::Hack);
    EXPECT_EQ(ctx().storage.readJson("didReset.json"), nlohmann::json(true));
}

/// A screen at the top of the stack that takes the back key, as the studio's will.
struct BackKeyTaker : Screen {
    const char* name() const override { return "backKeyTaker"; }
    ScreenLayer layer() const override { return ScreenLayer::Studio; }
    // Counts the key and returns true, which tells the caller that the key is used up and must not
    // go on to the screens below.
    bool backKey(GameContext&) override { return ++taken, true; }
    int taken = 0;
};

TEST_F(GameFlowTest, EscapeAndBAreTheBackKeyAndSpaceWinsOnlyInTheSimulator) {
    BackKeyTaker top;
    game->screens().show(ctx(), top);
    // Each key is pressed and released, and "x" is no back key. Two taken in all therefore means
    // one for each back key, not one for the press and another for the release.
    for (const char* k : {"escape", "b", "x"}) {
        game->onKey(k, true);
        game->onKey(k, false);
    }
    EXPECT_EQ(top.taken, 2);
    EXPECT_FALSE(ctx().alerts.current()) << "the screen on top took the key, the card below never saw it";
    // The screen stack refers to this local object, and the game outlives the test's body until
    // TearDown, so it has to be taken off here.
    game->screens().hide(ctx(), top);

    game->onTouch(TouchPhase::Began, 100, 100);  // the card goes; the hand brings the strip
    game->onTouch(TouchPhase::Ended, 100, 100);
    // One second, well past the 200 ms wait, gives the hand time to bring the strip, since the win
    // key is tested from Holding.
    frames(60);
    ASSERT_EQ(ctx().play.gameState(), GameState::Holding);
    // The release alone is sent, and without the simulator flag it must change nothing.
    game->onKey("space", false);
    EXPECT_EQ(ctx().play.gameState(), GameState::Holding);
    ctx().simulator = true;
    game->onKey("space", false);
    EXPECT_EQ(ctx().play.gameState(), GameState::None) << "the victory is declared";
    // Victory doesn't follow at once: the state is None first, and 31 frames (517 ms) later it has
    // become Victory.
    frames(31);
    EXPECT_EQ(ctx().play.gameState(), GameState::Victory);
}

// Works on the catalogue of the started game, so it checks that startup did the patching. The
// caption must have lost its "#" and contain its own play position in digits.
TEST_F(GameFlowTest, PositionPlaceholdersAndBuzzerLabelsArePatchedOnTheirRecordLines) {
    const Catalogue& c = ctx().catalogue;
    const LevelRecord* caption = c.record(300);
    const LevelRecord* buzzer = c.record(kBuzzerLevel);
    if (!caption || !buzzer) GTEST_SKIP() << "the catalogue has no levels 300 and 314";
    // Record line 8 is the seventh modifier line: the name line is record line 1.
    ASSERT_GE(caption->lines.size(), 7u);
    std::string text = caption->lines[6].text(0);
    EXPECT_EQ(text.find('#'), std::string::npos) << text;
    EXPECT_NE(text.find(std::to_string(c.positionOf(300))), std::string::npos) << text;
    ASSERT_GE(buzzer->lines.size(), 4u);
    EXPECT_EQ(buzzer->lines[2].text(0), ctx().texts.buzzerText(1));
    EXPECT_EQ(buzzer->lines[3].text(0), ctx().texts.buzzerText(2));
}

TEST_F(GameFlowTest, ALevelsOwnTextsFollowTheDeviceLanguage) {
    GameOptions opt;
    opt.device = *platform::profileByName("desktop");
    opt.device.locale = "de-DE";
    opt.bundleDir = (root / "bundle").string();
    // A data folder of its own, because the fixture's game still exists while this one is
    // constructed and has files in the other.
    opt.dataRoot = (root / "data-de").string();
    opt.seed = 5;
    game = std::make_unique<Game>(opt, nullptr);
    game->startUp();
    const LevelRecord* review = ctx().catalogue.record(19);
    if (!review) GTEST_SKIP() << "no review level in the catalogue";
    EXPECT_EQ(review->lines[0].text(0), ctx().texts.levelTexts.at(19).at(2));
    const LevelRecord* caption = ctx().catalogue.record(300);
    ASSERT_NE(caption, nullptr);
    // rfind with start 0 can match only at the very beginning, so this is a prefix test.
    EXPECT_EQ(caption->lines[6].text(0).rfind("Abb. ", 0), 0u) << "translated, with its position filled in";
    EXPECT_EQ(caption->lines[6].text(0).find('#'), std::string::npos);
}

// Each case closes the second copy in both ways, with the back key and with the alert's button,
// and compares the folder before and after. The first game stays open throughout and must not be
// affected.
TEST_F(GameFlowTest, ASecondCopyOnTheDataFolderShowsWhyAndClosesWithoutSaving) {
    // Another process holds the folder's lock, or the browser's page says another tab holds
    // the saved files (a tab's own lock would be its alone, so the page has to tell).
    struct Case {
        const char* what;
        const char* folder;
        bool heldElsewhere;
        const char* locale;
        const char* title;
    };
    const Case cases[] = {
        {"the first copy's lock", "data", false, "en-US", "Morvel is already open"},
        {"another tab, told by the page", "data-tab", true, "de-DE", "Morvel ist schon offen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = root / c.folder;
        // The tab's folder has the saved files of an earlier, ended run.
        if (!fs::exists(folder)) fixtures::startedGame("desktop", (root / "bundle").string(), folder.string());
        // Sorted because a directory is listed in no fixed order, and two unsorted lists could
        // differ with the same files in them.
        auto listing = [&folder] {
            std::vector<std::string> names;
            for (const auto& e : fs::recursive_directory_iterator(folder)) names.push_back(e.path().string());
            std::sort(names.begin(), names.end());
            return names;
        };
        const auto before = listing();
        const auto version = platform::Storage(folder.string()).readJson("firstAppV.json");
        ASSERT_TRUE(version.has_value());
        for (bool byBackKey : {false, true}) {
            GameOptions opt;
            opt.device = *platform::profileByName("desktop");
            opt.device.locale = c.locale;
            opt.bundleDir = (root / "bundle").string();
            opt.dataRoot = folder.string();
            opt.seed = 5;
            opt.dataFolderHeldElsewhere = c.heldElsewhere;
            auto second = std::make_unique<Game>(opt, nullptr);
            second->startUp();
            EXPECT_FALSE(game->dataFolderTaken());
            ASSERT_TRUE(second->dataFolderTaken());
            const platform::Alert* alert = second->context().alerts.current();
            ASSERT_NE(alert, nullptr);
            EXPECT_EQ(alert->title, c.title);
            second->frame();
            EXPECT_GT(second->context().alertGroup->numChildren(), 0u) << "the desktop draws the alert";
            EXPECT_EQ(second->stateDump()["alert"]["title"], c.title);
            // The simulator's win key and touches beside the alert do nothing here.
            second->onKey("space", true);
            second->onKey("space", false);
            second->onTouch(TouchPhase::Began, 10, 10);
            second->onTouch(TouchPhase::Ended, 10, 10);
            second->frame();
            // Guards the check below: quitting must come from the answer, not from the keys and
            // touches before it.
            EXPECT_FALSE(second->quitRequested());
            if (byBackKey)
                second->onKey("escape", true);
            else
                second->context().alerts.answer(1);
            // The request to quit is looked at after one more frame, which lets the answer take
            // effect.
            second->frame();
            EXPECT_TRUE(second->quitRequested()) << (byBackKey ? "back key" : "OK");
        }
        EXPECT_EQ(listing(), before);
        // The listing compares names only, so this checks the content of one saved file too.
        EXPECT_EQ(platform::Storage(folder.string()).readJson("firstAppV.json"), version);
    }
}

TEST(RecordTexts, TodayComesInTheFormatTheTextAsksFor) {
    RecordEnvironment env;
    env.today = "22.12.2026";
    // tm counts years from 1900 and months from 0, so 126 and 11 are December 2026.
    env.date.tm_year = 126, env.date.tm_mon = 11, env.date.tm_mday = 22;
    auto rec = parseLevelRecord(nlohmann::json::parse(R"([["Bill", 1, 2, 3], ["text", "{today} / {today:%m/%d/%y} / {tomorrow}", 0, 0, "bill"]])"),
                                env, "test");
    ASSERT_TRUE(rec.has_value());
    // Plain {today} takes the ready-made string, the form with a pattern formats env.date, and a
    // placeholder it doesn't know stays in the text as written.
    EXPECT_EQ(rec->lines[0].text(0), "22.12.2026 / 12/22/26 / {tomorrow}");
}

TEST_F(GameFlowTest, TheDumpNamesTheStateAndTheCard) {
    auto d = game->stateDump();
    for (const char* key : {"gameState", "currentLevelIndex", "levelId", "levelName", "lastLevelRel", "lastLevelAbs",
                            "finishedCount", "playOrderLength", "lastNormalLevel", "systemLanguage", "contentWidth",
                            "contentHeight", "stageScale", "stageOffset", "titleCard"})
        EXPECT_TRUE(d.contains(key)) << key;
    // The dump lists all six line slots of the card, whether or not the level's title fills them.
    EXPECT_EQ(d["titleCard"]["lines"].size(), 6u);
    // The bonus levels and the bill come after the regular ones.
    EXPECT_GE(d["playOrderLength"].get<int>(), d["lastNormalLevel"].get<int>() + 2);
}

}  // namespace
