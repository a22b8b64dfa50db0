// Finishing the last level through the real game: the leaderboard's score, the
// achievement and its banner, the congratulation with the gift code when the maker's
// server has the prize on, the bill's gift note in its photograph, and the more menu's
// progress label turning into the code.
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
        const std::string victory = kDismiss + "120 key space\n149 network\n" + dumpAt(150, "won") + "160 end\n";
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

TEST_F(LastLevel, TheBillsGiftNoteShowsInThePhotographOnlyWhileThePrizeIsOn) {
    const auto order = playOrder();
    ASSERT_GT(order.size(), 100u);
    const std::string total = std::to_string(order.size());
    struct Case {
        const char* what;
        bool prizeOn;
        size_t finishedBefore;  ///< the first levels of the play order finished; the bill is last
        bool shown;
        std::string note;  ///< empty: the way to the gift with the player's code
    } cases[] = {
        {"every level finished with the bill", true, order.size() - 1, true, ""},
        {"ten levels and the bill finished", true, 10, true, "You finished 11 of " + total + " levels"},
        {"the prize off", false, order.size() - 1, false, "You finished # of * levels"},
    };
    for (const Case& c : cases) {
        SetUp();
        const std::string dir = "'" + (root / "content").string() + "'";
        ASSERT_EQ(maker("prize set " + dir + " en 'Finish every level' 'and win a' apron https://gift.example"), 0);
        ASSERT_EQ(maker("prize enable " + dir + (c.prizeOn ? " on" : " off")), 0);
        MakerServer server(root / "content");
        std::vector<bool> flags(1000, false);
        for (size_t i = 0; i < c.finishedBefore; ++i) flags[static_cast<size_t>(order[i] - 1)] = true;
        writeDocument("flev.json", nlohmann::json(flags).dump());
        std::vector<int> decoy(1000, 11);
        decoy[427] = (order.back() + 13) * 5;
        writeDocument("qBinNew.json", nlohmann::json(decoy).dump());
        writeDocument("firstAppV.json", "2.22");
        // The simulator's space wins the bill at 120; the photograph is up by 150.
        const std::string s = "start " + total + " seed 3\n" + kDismiss + dumpAt(100, "playing") + "120 key space\n" +
                              dumpAt(150, "won");
        ASSERT_TRUE(run(s, "--simulator --server " + server.url()).is_object()) << c.what << "\n" << output;
        auto playing = dumped("playing"), won = dumped("won");
        ASSERT_EQ(won["gameState"], "victory") << c.what;
        EXPECT_FALSE(playing["props"]["billGiftNote"]["visible"].get<bool>()) << c.what << ": hidden while played";
        const auto& note = won["props"]["billGiftNote"];
        EXPECT_EQ(note["visible"], c.shown) << c.what;
        if (!c.note.empty()) {
            EXPECT_EQ(note["text"], c.note) << c.what;
        } else {
            const std::string text = note["text"], code = won["giftCode"];
            EXPECT_EQ(text.rfind("\n\nPlease visit\n", 0), 0u) << c.what << ": " << text;
            const std::string end = "\nfor your very\nspecial gift\n\nCode: +" + code;
            EXPECT_TRUE(text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0)
                << c.what << ": " << text;
        }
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
