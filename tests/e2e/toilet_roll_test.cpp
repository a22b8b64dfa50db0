// The toilet roll through the real game against the maker's server on this machine: its
// sheets print the downloaded words of wisdom, and a sheet that comes into view with the
// player's own gift code, once every level is finished, turns the app's icon gold.
#include "maker_server.h"
#include "menu_run.h"

namespace morvel::e2e {
namespace {

/// The play position of the toilet roll, and this player's gift code as shown.
constexpr int kToiletRoll = 238;
const std::string kPlayersCode = "ABCDSTUV";

class ToiletRoll : public PauseMenu {
protected:
    /// Five sayings dated 1 … 5 January; the one dated `playersDay` carries the player's
    /// code. The newest comes first, so the sheets show days 5, 4, 3, 2, 1 top to bottom of
    /// the roll's order (sheet 1 in view, sheet 2 next to come).
    void authorWords(int playersDay) {
        const std::string dir = "'" + (root / "content").string() + "'";
        for (int day = 1; day <= 5; ++day) {
            const std::string code = day == playersDay ? kPlayersCode : "WORD" + std::to_string(day);
            ASSERT_EQ(maker("words add " + dir + " 2030/01/0" + std::to_string(day) + " " + code + " 'Saying " +
                            std::to_string(day) + ".' Sayer" + std::to_string(day) + " book"),
                      0);
        }
    }
    /// This installation's code (stored with its first and last letters swapped), and every
    /// level of the play order finished or none.
    void writePlayer(bool everyLevelFinished) {
        writeDocument("giftCodeEncryptedNew.json",
                      nlohmann::json(kPlayersCode.substr(7) + kPlayersCode.substr(1, 6) + kPlayersCode.substr(0, 1)).dump());
        std::vector<bool> flags(1000, false);
        if (everyLevelFinished)
            for (int id : playOrder()) flags[static_cast<size_t>(id - 1)] = true;
        writeDocument("flev.json", nlohmann::json(flags).dump());
        std::vector<int> decoy(1000, 11);
        decoy[427] = (103 + 13) * 5;
        writeDocument("qBinNew.json", nlohmann::json(decoy).dump());
        writeDocument("firstAppV.json", "2.22");
    }
    /// The level before the roll is won (the simulator's space) once the download is in, so
    /// the roll is built with the maker's words; its card goes at 230. With `pull`, a strip
    /// falls on top of the roll at 260. Dumped at 300.
    nlohmann::json playTheRoll(const std::string& server, bool pull) {
        std::string s = "start " + std::to_string(kToiletRoll - 1) + " seed 3\n" + kDismiss + "120 key space\n" +
                        tap(200, {200, 300}) + tap(230, {200, 300});
        if (pull) s += "260 fling 293 180 0 300\n";
        s += dumpAt(300, "roll");
        if (run(s, "--simulator --server " + server).is_null()) return nullptr;
        return dumped("roll");
    }
};

TEST_F(ToiletRoll, TheSheetsPrintTheDownloadedWordsNewestFirst) {
    authorWords(0);
    writePlayer(false);
    MakerServer server(root / "content");
    auto d = playTheRoll(server.url(), false);
    ASSERT_TRUE(d.is_object()) << output;
    ASSERT_EQ(d["levelId"], 280) << "the toilet roll";
    ASSERT_TRUE(d["words"]["downloaded"].get<bool>());
    std::vector<std::string> codes;
    for (const auto& sheet : d["props"]["toiletRoll"]["sheets"]) codes.push_back(sheet["code"]);
    EXPECT_EQ(codes, (std::vector<std::string>{"WORD5", "WORD4", "WORD3", "WORD2", "WORD1"}));
}

TEST_F(ToiletRoll, TheIconTurnsGoldWhenTheOwnCodeComesIntoViewAfterEveryLevel) {
    struct Case {
        const char* what;
        int playersDay;  ///< 5: on the sheet in view, 4: on the next, 3: two sheets away
        bool everyLevelFinished, pull, gold;
    } cases[] = {
        {"the next sheet pulled into view", 4, true, true, true},
        {"the next sheet left where it hangs", 4, true, false, false},
        {"the next sheet pulled before every level is finished", 4, false, true, false},
        {"the sheet in view from the start", 5, true, false, true},
        {"a sheet still out of view after a pull", 3, true, true, false},
    };
    for (const Case& c : cases) {
        SetUp();
        authorWords(c.playersDay);
        writePlayer(c.everyLevelFinished);
        MakerServer server(root / "content");
        auto d = playTheRoll(server.url(), c.pull);
        ASSERT_TRUE(d.is_object()) << c.what << "\n" << output;
        ASSERT_EQ(d["levelId"], 280) << c.what;
        ASSERT_EQ(d["giftCode"], kPlayersCode) << c.what;
        EXPECT_EQ(d["props"]["toiletRoll"]["pulls"], c.pull ? 1 : 0) << c.what;
        EXPECT_EQ(d["goldIcon"], c.gold) << c.what;
    }
}

}  // namespace
}  // namespace morvel::e2e
