// Alerts that open one another: the photograph's "Save" answers with an alert of its own,
// shown in the question's place. What the player sees and taps must be that new alert.
#include "game_runner.h"

#include <cstdlib>

namespace morvel::e2e {
namespace {

/// Level 1 won with one toss (seed 7); the photograph is up by frame 290 and its photo
/// button stands 85 units below it (50 + H − 300 on the desktop).
const std::string kWonWithPhoto = "10 down 200 300\n11 up\n82 down 192 300\n93 up\n128 down 192 300\n141 up\n"
                                  "300 down 192 517.7\n302 up\n";

nlohmann::json readJson(const fs::path& p) {
    std::ifstream in(p);
    return nlohmann::json::parse(in, nullptr, false);
}

/// A tap in the middle of a drawn button [x0, y0, x1, y1] at `frame`.
std::string tapOn(const nlohmann::json& rect, int frame) {
    double x = (rect[0].get<double>() + rect[2].get<double>()) / 2, y = (rect[1].get<double>() + rect[3].get<double>()) / 2;
    return std::to_string(frame) + " down " + std::to_string(x) + " " + std::to_string(y) + "\n" +
           std::to_string(frame + 1) + " up\n";
}

class AlertChain : public GameRun {
protected:
    /// Each run starts from a fresh install, so the same script wins the same level.
    nlohmann::json runFresh(const std::string& script, int frames) {
        fs::remove_all(documents());
        fs::create_directories(documents());
        return run(script, "--frames " + std::to_string(frames), /*draw=*/true);
    }
};

TEST_F(AlertChain, TheSavedAlertReplacesTheQuestionOnScreenAndItsOwnButtonClosesIt) {
    fs::path pictures = root / "Pictures";
    setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
    const fs::path asked = root / "asked.json", told = root / "told.json", closed = root / "closed.json";

    // The question: two buttons side by side, "Save" first.
    auto first = runFresh(kWonWithPhoto + "305 dump " + asked.string() + "\n", 306);
    ASSERT_FALSE(first.is_null()) << output;
    auto question = readJson(asked);
    ASSERT_TRUE(question["alertDrawn"].is_object()) << question.dump();
    EXPECT_EQ(question["alertDrawn"]["message"], question["alert"]["message"]);
    ASSERT_EQ(question["alertDrawn"]["buttons"].size(), 2u);

    // Tapping the drawn "Save" saves the photograph and the answer takes the question's place.
    std::string save = kWonWithPhoto + tapOn(question["alertDrawn"]["buttons"][0], 310);
    auto second = runFresh(save + "315 dump " + told.string() + "\n", 316);
    ASSERT_FALSE(second.is_null()) << output;
    auto answer = readJson(told);
    ASSERT_TRUE(answer["alert"].is_object()) << answer.dump();
    std::string message = answer["alert"]["message"];
    EXPECT_NE(message.find(pictures.string()), std::string::npos) << message;
    ASSERT_TRUE(answer["alertDrawn"].is_object());
    EXPECT_EQ(answer["alertDrawn"]["message"], message) << "the screen must show the alert that is open";
    ASSERT_EQ(answer["alertDrawn"]["buttons"].size(), 1u) << "one OK button, not the question's two";

    // Its drawn OK closes it; nothing is left to answer.
    auto third = runFresh(save + tapOn(answer["alertDrawn"]["buttons"][0], 320) + "325 dump " + closed.string() + "\n", 326);
    unsetenv("XDG_PICTURES_DIR");
    ASSERT_FALSE(third.is_null()) << output;
    auto after = readJson(closed);
    EXPECT_TRUE(after["alert"].is_null()) << after.dump();
    EXPECT_TRUE(after["alertDrawn"].is_null());
    EXPECT_EQ(output.find("no button"), std::string::npos) << output;
    EXPECT_EQ(after["gameState"], "victory");
}

}  // namespace
}  // namespace morvel::e2e
