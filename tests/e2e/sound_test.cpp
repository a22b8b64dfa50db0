// The game's sound through the real executable: SDL's dummy driver plays the bundle's own
// files, and the dump shows the channels on the virtual clock.
#include "game_runner.h"

namespace morvel::e2e {
namespace {

class Sound : public GameRun {
protected:
    nlohmann::json dumped(const std::string& name) {
        std::ifstream in(root / (name + ".json"));
        return nlohmann::json::parse(in, nullptr, false);
    }
    std::string dumpAt(int frame, const std::string& name) {
        return std::to_string(frame) + " dump " + (root / (name + ".json")).string() + "\n";
    }
    /// A toss that lands the strip on the pancake of position 1 (seed 7); the victory
    /// photograph is up by frame 290.
    const std::string kWinningToss = "10 down 200 300\n11 up\n82 down 192 300\n93 up\n128 down 192 300\n141 up\n";
};

TEST_F(Sound, TheBundlesSoundsLoadAndTheMusicWaitsPausedFromStartUp) {
    auto d = run("", "--frames 3");
    ASSERT_FALSE(d.is_null()) << output;
    EXPECT_TRUE(d["audioDevice"]) << output;
    EXPECT_EQ(output.find("audio: cannot decode"), std::string::npos) << output;
    EXPECT_EQ(output.find("audio: no such"), std::string::npos) << output;
    auto sizzle = d["channels"]["1"];
    EXPECT_EQ(sizzle["sound"], "audio/sizzle.ogg");
    EXPECT_TRUE(sizzle["playing"]) << "it loops from start-up";
    EXPECT_EQ(sizzle["volume"], 0);
    auto music = d["channels"]["2"];
    EXPECT_EQ(music["sound"], "audio/music.mp3");
    EXPECT_TRUE(music["paused"]);
    EXPECT_FALSE(music["playing"]);
}

TEST_F(Sound, AVictoryClicksTheShutterAndBringsTheMusicBackUntilTheNextLevel) {
    // Find the frame the photograph appears, then look around it.
    std::string s = kWinningToss;
    for (int f = 250; f <= 360; ++f) s += dumpAt(f, "v" + std::to_string(f));
    s += "370 down 40 40\n371 up\n" + dumpAt(375, "fading") + dumpAt(395, "paused");
    auto last = run(s, "--frames 400");
    ASSERT_FALSE(last.is_null()) << output;
    int shutterFrame = 0;
    for (int f = 250; f <= 360 && !shutterFrame; ++f)
        if (dumped("v" + std::to_string(f))["channels"]["5"]["playing"] == true) shutterFrame = f;
    ASSERT_GT(shutterFrame, 0) << "the shutter sounds at the victory";
    EXPECT_EQ(dumped("v" + std::to_string(shutterFrame))["channels"]["5"]["sound"], "audio/camera.ogg");
    EXPECT_FALSE(dumped("v" + std::to_string(shutterFrame))["channels"]["2"]["playing"]);
    // 200 ms later the music resumes from silence and reaches full volume within 100 ms.
    auto resumed = dumped("v" + std::to_string(shutterFrame + 13));
    EXPECT_TRUE(resumed["channels"]["2"]["playing"]);
    EXPECT_LT(resumed["channels"]["2"]["volume"].get<double>(), 1);
    EXPECT_EQ(dumped("v" + std::to_string(shutterFrame + 20))["channels"]["2"]["volume"], 1);

    // The next level's load fades it out in 300 ms and pauses it.
    auto fading = dumped("fading");
    EXPECT_EQ(fading["gameState"], "hack");
    EXPECT_LT(fading["channels"]["2"]["volume"].get<double>(), 1);
    EXPECT_GT(fading["channels"]["2"]["volume"].get<double>(), 0);
    auto paused = dumped("paused");
    EXPECT_TRUE(paused["channels"]["2"]["paused"]);
    EXPECT_EQ(paused["channels"]["2"]["volume"], 0);
}

TEST_F(Sound, WithTheSoundOffTheVictoryIsSilent) {
    writeDocument("soundOn.json", "false");
    auto d = run(kWinningToss + dumpAt(290, "won"), "--frames 292");
    ASSERT_FALSE(d.is_null()) << output;
    auto won = dumped("won");
    ASSERT_EQ(won["gameState"], "victory");
    EXPECT_FALSE(won["soundOn"]);
    EXPECT_EQ(won["channels"]["5"]["sound"], "") << "no shutter";
    EXPECT_FALSE(won["channels"]["2"]["playing"]) << "no music";
    EXPECT_EQ(won["channels"]["3"]["sound"], "") << "no slaps";
    EXPECT_EQ(won["channels"]["4"]["sound"], "");
    EXPECT_EQ(won["channels"]["1"]["volume"], 0) << "the sizzle stays silent";
}

}  // namespace
}  // namespace morvel::e2e
