// The game against the maker's server on this machine: the prize band and the words of
// wisdom from it, and what a dead, slow or garbled server leaves (the no-internet icon,
// the shipped words, an empty band) without stopping the game.
#include "maker_server.h"
#include "menu_run.h"

namespace morvel::e2e {
namespace {

class MakerServerRun : public PauseMenu {
protected:
    fs::path content() {
        fs::create_directories(root / "content");
        return root / "content";
    }
    void writeContent(const std::string& name, const std::string& bytes) {
        std::ofstream(content() / name, std::ios::binary) << bytes;
    }
    /// Two languages on both platforms, the prize on, one word of wisdom.
    void authorContent() {
        const std::string dir = "'" + content().string() + "'";
        ASSERT_EQ(maker("prize set " + dir + " en 'Finish every level' 'and win a' 'kitchen apron' https://gift.example/en"), 0);
        ASSERT_EQ(maker("prize set " + dir + " de 'Schaff alle Level' 'und gewinne' 'eine Schürze' https://gift.example/de"), 0);
        ASSERT_EQ(maker("prize set " + dir + " zh 'zh one' 'zh two' 'zh three' https://gift.example/zh"), 0);
        ASSERT_EQ(maker("prize enable " + dir + " on"), 0);
        ASSERT_EQ(maker("words add " + dir + " 2030/01/02 ABCDSTUV 'Stir before you think.' Grandma book"), 0);
    }
    /// Opens the pause menu at frame 60, lets the server answer (at most `waitSeconds`,
    /// empty: the script's default) after frame 199 and dumps the menu at frame 200.
    nlohmann::json menuAfterAnswers(const std::string& options, const std::string& waitSeconds = "") {
        const MenuLayout l = layout();
        return run(kDismiss + tap(60, l.info()) + "199 network " + waitSeconds + "\n200 end\n", options);
    }
};

TEST_F(MakerServerRun, ThePrizeBandIsFilledInTheDevicesLanguage) {
    authorContent();
    // Slower than the run's 200 headless frames, well within the script's wait.
    MakerServer server(content(), 400);
    ASSERT_NE(server.port(), 0);
    struct Case {
        const char* lang;
        const char* line1;
        const char* link;
    };
    for (const Case& c : {Case{"en", "Finish every level", "https://gift.example/en"},
                          Case{"de", "Schaff alle Level", "https://gift.example/de"},
                          Case{"cn", "zh one", "https://gift.example/zh"},
                          Case{"fr", "Finish every level", "https://morvel.example.org/morvelgift"}}) {
        auto d = menuAfterAnswers(std::string("--server ") + server.url() + " --lang " + c.lang);
        ASSERT_TRUE(d.is_object()) << output;
        const auto& prize = d["menu"]["prize"];
        EXPECT_EQ(prize["lines"][0], c.line1) << c.lang;
        EXPECT_TRUE(prize["linesShown"].get<bool>()) << c.lang;
        EXPECT_TRUE(prize["bandShown"].get<bool>()) << c.lang << ": white lines need their band";
        EXPECT_FALSE(prize["noInternetIcon"].get<bool>()) << c.lang << ": the server answered";
        EXPECT_TRUE(prize["enabled"].get<bool>()) << c.lang;
        EXPECT_EQ(prize["link"], c.link) << c.lang;
        EXPECT_TRUE(d["words"]["downloaded"].get<bool>()) << c.lang;
        EXPECT_EQ(d["words"]["entries"], 1) << c.lang;
        EXPECT_EQ(d["menu"]["prize"]["text"], "") << "no congratulation before every level is finished";
    }
}

TEST_F(MakerServerRun, ATapOnAPrizeLineOpensTheLinkAndKeepsTheMenu) {
    authorContent();
    MakerServer server(content());
    const MenuLayout l = layout();
    const double bandY = std::max(0.66 * l.H, l.H / 2 + 100);
    auto d = run(kDismiss + tap(60, l.info()) + "149 network\n" + tap(150, {l.W / 2, bandY - 30}) + "200 end\n",
                 "--server " + server.url() + " --lang de");
    ASSERT_TRUE(d.is_object());
    EXPECT_EQ(d["openedUrls"], nlohmann::json({"https://gift.example/de"}));
    EXPECT_TRUE(d["menuOpen"].get<bool>());
}

/// What a broken server looks like to the game.
struct Fault {
    const char* name;
    int delayMs;                 ///< each answer held this long
    bool down;                   ///< nothing listens on the port
    std::string prize, words;    ///< the two files' bytes (empty: not there, a 404)
    bool iconHidden;             ///< the prize answer decoded, so the no-internet icon goes
    bool wordsReplaced;          ///< the download replaced the shipped words
};

std::string bigBody() {
    std::string s(50u << 20, 'x');
    s[0] = '"';
    return s;
}

/// Two megabytes of well-formed prize data or words: more than the game decodes in a frame.
std::string largeButGood(bool prize) {
    std::string s = prize ? "[[[\"en\", \"a\", \"b\", \"c\", \"https://x\"]" : "\"date\",\"code\",\"text\",\"name\",\"style\",\"\"\n";
    while (s.size() < (2u << 20))
        s += prize ? ", [\"en\", \"a\", \"b\", \"c\", \"https://x\"]" : "\"2030/01/01\",\"A\",\"Hi\",\"Me\",\"book\",\"\"\n";
    return prize ? s + "], [], [[true, true]]]" : s;
}

TEST_F(MakerServerRun, ABrokenServerLeavesTheShippedWordsAndAnEmptyBand) {
    const std::string garbage = "\x89PNG\r\n\x1a\n\x00\xff garbage";
    for (const Fault& f : {Fault{"down", 0, true, "", "", false, false},
                           Fault{"ten seconds late", 10000, false, "[[],[],[[true,true]]]", "\"a\"", false, false},
                           Fault{"nothing there", 0, false, "", "", false, false},
                           Fault{"garbage", 0, false, garbage, garbage, false, false},
                           Fault{"wrong JSON types", 0, false, R"([[["en", 1, 2, 3, 4]], {"x": 1}, [["yes", "no"]]])",
                                 R"({"words": [1, 2]})", true, false},
                           Fault{"cells that do not decode", 0, false, "{}", "\"date\", \"code\", oops", false, true},
                           Fault{"too large to decode at once", 0, false, largeButGood(true), largeButGood(false), false, false},
                           Fault{"fifty megabytes", 0, false, bigBody(), bigBody(), false, false}}) {
        fs::remove_all(root / "content");
        if (!f.prize.empty()) writeContent("morvelPrizeDataB", f.prize);
        if (!f.words.empty()) writeContent("morvelwords.csv", f.words);
        MakerServer server(content(), f.delayMs);
        const std::string url = server.url();
        if (f.down) server.stop();
        // A late server is waited for a little, far less than it holds its answers.
        const bool late = f.delayMs > 0;
        auto d = menuAfterAnswers("--server " + url, late ? "2" : "");
        ASSERT_TRUE(d.is_object()) << f.name << "\n" << output;
        EXPECT_EQ(output.find("script: web requests still unanswered after 2 s at frame 199") != std::string::npos, late)
            << f.name << ": only a late server outlasts the wait\n" << output;
        const auto& prize = d["menu"]["prize"];
        EXPECT_EQ(prize["lines"], nlohmann::json({"", "", ""})) << f.name;
        EXPECT_FALSE(prize["linesShown"].get<bool>()) << f.name;
        EXPECT_FALSE(prize["bandShown"].get<bool>()) << f.name;
        EXPECT_FALSE(prize["enabled"].get<bool>()) << f.name;
        EXPECT_EQ(prize["noInternetIcon"].get<bool>(), !f.iconHidden) << f.name;
        EXPECT_EQ(d["words"]["downloaded"].get<bool>(), f.wordsReplaced) << f.name;
        if (!f.wordsReplaced) {
            EXPECT_GT(d["words"]["entries"].get<int>(), 100) << f.name << ": the shipped words stay";
        }
        EXPECT_EQ(d["frame"], 200) << f.name << ": every frame ran";
    }
}

}  // namespace
}  // namespace morvel::e2e
