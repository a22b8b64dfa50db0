// The strip, the hand and the pan, the victory rule and the victory screen, driven through
// the real game with scripted touches on the virtual clock.
#include "game_runner.h"

#include <cstdlib>

namespace morvel::e2e {
namespace {

using Mechanism = GameRun;

/// Dismisses the first title card at frame 10; the hand then brings the strip at frame 21 and
/// arrives at frame 59 (630 ms later).
const std::string kDismissTitleCard = "10 down 200 300\n11 up\n";
/// A toss that lands the strip on the pancake of position 1 (seed 7).
const std::string kWinningToss = kDismissTitleCard + "82 down 192 300\n93 up\n128 down 192 300\n141 up\n";

nlohmann::json readDump(const fs::path& p) {
    std::ifstream in(p);
    return nlohmann::json::parse(in, nullptr, false);
}

TEST_F(Mechanism, ATossWinsPositionOneAndTheNextTapShowsPositionTwo) {
    std::string script = kWinningToss + "290 dump " + (root / "won.json").string() + "\n" +
                         "300 down 40 40\n302 up\n310 dump " + (root / "next.json").string() + "\n";
    auto dump = run(script, "--frames 320", /*draw=*/true);
    ASSERT_FALSE(dump.is_null()) << output;
    auto won = readDump(root / "won.json");
    EXPECT_EQ(won["gameState"], "victory");
    EXPECT_EQ(won["victory"]["title"], "Morvel \xE2\x80\x93 The Game");
    EXPECT_EQ(won["victory"]["tagline"], "Morvel on Pancake");
    std::string photo = won["victory"]["photo"];
    EXPECT_TRUE(fs::exists(photo)) << photo;
    EXPECT_EQ(fs::path(photo).filename(), "img.jpg");
    EXPECT_EQ(won["finishedLevels"], nlohmann::json::array({9}));
    EXPECT_EQ(won["lastLevelAbs"], 2);
    EXPECT_TRUE(documentExists("qBinNew.json"));
    EXPECT_TRUE(documentExists("flev.json"));
    EXPECT_EQ(readDocument("flev.json")[8], true);

    auto next = readDump(root / "next.json");
    EXPECT_EQ(next["gameState"], "hack");
    EXPECT_EQ(next["currentLevelIndex"], 2);
    EXPECT_EQ(next["titleCard"]["headline"], "Vuve Varu #2");
    EXPECT_EQ(next["titleCard"]["lines"][1], "Bread.");
}

TEST_F(Mechanism, ThePhotoButtonOffersToSaveThePhotographIntoThePicturesFolder) {
    fs::path pictures = root / "Pictures";
    setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
    // The photo button stands 85 units below the photograph (50 + H − 300 on the desktop).
    std::string button = "192 517.7";
    std::string script = kWinningToss + "300 down " + button + "\n302 up " + "\n" + "305 dump " +
                         (root / "asked.json").string() + "\n310 alert 1\n312 dump " + (root / "told.json").string() + "\n";
    auto dump = run(script, "--frames 320", /*draw=*/true);
    unsetenv("XDG_PICTURES_DIR");
    ASSERT_FALSE(dump.is_null()) << output;
    auto asked = readDump(root / "asked.json");
    ASSERT_TRUE(asked["alert"].is_object()) << asked.dump();
    EXPECT_EQ(asked["alert"]["buttons"].size(), 2u);
    EXPECT_EQ(asked["gameState"], "victory") << "the screen stays";
    auto told = readDump(root / "told.json");
    ASSERT_TRUE(told["alert"].is_object());
    std::string message = told["alert"]["message"];
    EXPECT_NE(message.find(pictures.string()), std::string::npos) << message;
    int saved = 0;
    for (auto& e : fs::directory_iterator(pictures)) saved += e.path().extension() == ".jpg";
    EXPECT_EQ(saved, 1);
}

TEST_F(Mechanism, AStoredSolutionOfEveryDeviceClassReplaysToAVictoryOnItsDevice) {
    // As the README says: the script alone, on an empty data folder, picks its device.
    for (const char* device : {"desktop", "iphone", "ipad"}) {
        std::ifstream in(fs::path(MORVEL_SOURCE_DIR) / "levels" / "solutions" / device / "9.txt");
        std::stringstream text;
        text << in.rdbuf();
        ASSERT_FALSE(text.str().empty()) << "level 9 has a stored solution for " << device;
        fs::remove_all(root / "data");
        fs::create_directories(documents());
        auto dump = run(text.str());
        ASSERT_FALSE(dump.is_null()) << output;
        EXPECT_EQ(dump["device"]["profile"], device);
        EXPECT_EQ(dump["gameState"], "victory") << device;
        EXPECT_EQ(dump["levelId"], 9) << device;
    }
}

TEST_F(Mechanism, SameScriptSameStateHashFrameForFrame) {
    std::string script = kWinningToss;
    for (int f = 20; f <= 260; f += 40) script += std::to_string(f) + " dump " + (root / ("a" + std::to_string(f))).string() + "\n";
    auto a = run(script, "--frames 260");
    std::vector<std::string> hashes;
    for (int f = 20; f <= 260; f += 40) hashes.push_back(readDump(root / ("a" + std::to_string(f)))["stateHash"]);
    fs::remove_all(documents());
    auto b = run(script, "--frames 260");
    ASSERT_FALSE(a.is_null());
    ASSERT_FALSE(b.is_null());
    for (size_t i = 0; i < hashes.size(); ++i)
        EXPECT_EQ(readDump(root / ("a" + std::to_string(20 + 40 * i)))["stateHash"], hashes[i]);
    EXPECT_EQ(a["stateHash"], b["stateHash"]);
    EXPECT_EQ(a["strip"], b["strip"]);
}

TEST_F(Mechanism, ThePanPictureFollowsASwingThatStartsFromRest) {
    // By frame 100 the pan has long come to rest after the card's tap; then the finger goes
    // down, and later up again. The picture copies the body before each frame's step, so it
    // shows the angle the body had one frame earlier.
    auto dumpName = [&](int f) { return root / ("f" + std::to_string(f)); };
    std::string script = kDismissTitleCard + "100 down 200 300\n130 up\n";
    for (int f = 100; f <= 140; ++f) script += std::to_string(f) + " dump " + dumpName(f).string() + "\n";
    ASSERT_FALSE(run(script, "--frames 141").is_null()) << output;
    // The first ten frames of each swing, while the body turns fast.
    for (int start : {101, 131})
        for (int f = start; f < start + 10; ++f) {
            double before = readDump(dumpName(f - 1))["panAngle"];
            double picture = readDump(dumpName(f))["panPictureRotation"];
            EXPECT_NEAR(picture, before, 0.01) << "frame " << f;
        }
}

TEST_F(Mechanism, AFingerDownWhenTheHandArrivesReleasesAtOnce) {
    std::string script = kDismissTitleCard + "40 down 200 300\n58 dump " + (root / "before.json").string() + "\n" +
                         "60 dump " + (root / "after.json").string() + "\n";
    auto dump = run(script, "--frames 62");
    ASSERT_FALSE(dump.is_null()) << output;
    EXPECT_EQ(readDump(root / "before.json")["gameState"], "holding");
    EXPECT_EQ(readDump(root / "after.json")["gameState"], "playing");
}

TEST_F(Mechanism, ATapDuringTheSlideOnlySwingsThePan) {
    std::string script = kDismissTitleCard + "30 dump " + (root / "rest.json").string() + "\n" + "40 down 200 300\n" +
                         "50 dump " + (root / "up.json").string() + "\n" + "52 up\n";
    auto dump = run(script, "--frames 90");
    ASSERT_FALSE(dump.is_null()) << output;
    EXPECT_EQ(dump["gameState"], "holding") << "the hand still holds the strip";
    auto rest = readDump(root / "rest.json"), up = readDump(root / "up.json");
    EXPECT_GT(rest["panAngle"].get<double>(), 10) << "the pan rests tilted down to the right";
    EXPECT_LT(up["panAngle"].get<double>(), 0) << "a finger down swings it up";
}

TEST_F(Mechanism, TheFirstStripWaitsInTheHandAndAStripOffTheScreenIsReplacedAtOnce) {
    // Released and left alone, the strip slides off the tilted pan and out at the bottom.
    auto dump = run(kDismissTitleCard + "70 down 200 300\n71 up\n80 dump " + (root / "released.json").string() + "\n",
                    "--frames 400");
    ASSERT_FALSE(dump.is_null()) << output;
    auto released = readDump(root / "released.json");
    EXPECT_EQ(released["gameState"], "playing");
    EXPECT_EQ(released["morvelCount"], 1);
    EXPECT_GE(dump["morvelCount"].get<int>(), 2);
    EXPECT_EQ(dump["gameState"], "holding") << "the new strip is in the hand at once";
    EXPECT_EQ(readDocument("count.json"), dump["morvelCount"]);
}

TEST_F(Mechanism, TheSimulatorsSpaceKeyWinsTheLevel) {
    auto dump = run(kDismissTitleCard + "70 down 200 300\n71 up\n75 key space\n", "--frames 120 --simulator");
    ASSERT_FALSE(dump.is_null()) << output;
    EXPECT_EQ(dump["gameState"], "victory");
    auto plain = run(kDismissTitleCard + "70 down 200 300\n71 up\n75 key space\n", "--frames 120");
    EXPECT_NE(plain["gameState"], "victory");
}

}  // namespace
}  // namespace morvel::e2e
