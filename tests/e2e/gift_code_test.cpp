// Finishing the last level through the real game: the leaderboard's score, the
// achievement and its banner, the congratulation with the gift code when the maker's
// server has the prize on, and the more menu's progress label turning into the code.
#include "maker_server.h"
#include "menu_run.h"

namespace morvel::e2e {
namespace {

class LastLevel : public PauseMenu {
protected:
    /// Every level finished but the last; the frontier on it.
    void allButTheLast(const std::vector<int>& order) {
        std::vector<bool> flags(1000, false);
        for (size_t i = 0; i + 1 < order.size(); ++i) flags[static_cast<size_t>(order[i] - 1)] = true;
        writeDocument("flev.json", nlohmann::json(flags).dump());
        std::vector<int> decoy(1000, 11);
        decoy[427] = (order.back() + 13) * 5;
        writeDocument("qBinNew.json", nlohmann::json(decoy).dump());
        writeDocument("firstAppV.json", "2.22");
    }
    /// The more menu's title: the pause menu opened at 60, "more" tapped at 100.
    std::string moreMenuTitle(const std::string& options) {
        const MenuLayout l = layout();
        auto d = run(kDismiss + tap(60, l.info()) + tap(100, l.more()) + "130 end\n", options);
        return d.is_object() && d["alert"].is_object() ? d["alert"]["title"].get<std::string>() : "";
    }
};

TEST_F(LastLevel, TheGiftCodeTakesTheProgressLabelAndThePrizeTextNeedsThePrize) {
    const auto order = playOrder();
    ASSERT_GT(order.size(), 100u);
    const std::string total = std::to_string(order.size());
    for (bool prizeOn : {true, false}) {
        SetUp();
        const std::string dir = "'" + (root / "content").string() + "'";
        ASSERT_EQ(maker("prize set " + dir + " en 'Finish every level' 'and win a' apron https://gift.example"), 0);
        ASSERT_EQ(maker("prize enable " + dir + (prizeOn ? " on" : " off")), 0);
        MakerServer server(root / "content");
        const std::string options = "--server " + server.url();
        allButTheLast(order);
        EXPECT_EQ(moreMenuTitle(options), std::to_string(order.size() - 1) + "/" + total);

        // The last level won (the simulator's space), the next launch's more menu.
        const std::string victory = kDismiss + "120 key space\n" + dumpAt(150, "won") + "160 end\n";
        auto d = run(victory, options + " --simulator");
        ASSERT_TRUE(d.is_object()) << output;
        auto won = dumped("won");
        ASSERT_TRUE(won.is_object());
        EXPECT_EQ(won["gameState"], "victory");
        EXPECT_EQ(won["finishedCount"], order.size());
        const std::string code = won["giftCode"];
        EXPECT_EQ(code.size(), 8u);
        const std::string text = won["menu"]["prize"]["text"];
        EXPECT_EQ(text.find("(Code: +" + code + ")") != std::string::npos, prizeOn) << text;
        EXPECT_EQ(won["gameServiceViews"]["banner"], "Every level finished") << "the achievement at the last level";
        auto profile = nlohmann::json::parse(std::ifstream(root / "data" / "player.json"), nullptr, false);
        EXPECT_EQ(profile["best"]["morvel.finished_levels"], order.size());
        EXPECT_EQ(profile["achievements"], nlohmann::json({"finished_last_level"}));

        EXPECT_EQ(moreMenuTitle(options), code) << "the code shows once every level is finished, prize or not";
        EXPECT_EQ(readDocument("giftCodeEncryptedNew.json"), std::string() + code[7] + code.substr(1, 6) + code[0])
            << "kept with its ends swapped";
        TearDown();
    }
}

TEST_F(LastLevel, TheScoreCountsOnlyUpToTheFrontierAndTheLeaderboardViewShowsIt) {
    // Frontier at position 5 with 1, 2, 3 finished, and levels far beyond it finished too.
    writeProgress(5, {1, 2, 3, 12, 14});
    writeDocument("../player.json", R"({"player": "Kim"})");
    const MenuLayout l = layout();
    const Point board{l.W / 2, l.H / 2 + 10};
    auto d = run(kDismiss + tap(60, l.info()) + tap(100, board) + dumpAt(130, "board") + tap(140, l.empty()) + "170 end\n");
    ASSERT_TRUE(d.is_object()) << output;
    EXPECT_NE(output.find("_uploadHighScore 3"), std::string::npos) << output;
    auto shown = dumped("board");
    EXPECT_EQ(shown["gameServiceViews"]["leaderboard"], nlohmann::json({"1. Kim  3"}));
    EXPECT_EQ(shown["leaderboardsShown"], 1);
    EXPECT_TRUE(d["gameServiceViews"]["leaderboard"].is_null()) << "a tap closes the view";
    EXPECT_TRUE(d["menuOpen"].get<bool>()) << "and the menu stays";
}

}  // namespace
}  // namespace morvel::e2e
