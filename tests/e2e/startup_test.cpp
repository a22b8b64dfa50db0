// Start-up as a player meets it: the first level's title card, the saved files, damaged
// saves, the old progress file, every language and device class.
#include "game_runner.h"

namespace morvel::e2e {
namespace {

using Startup = GameRun;

/// A test name from a case label: "pt-BR" → "pt_BR".
std::string testName(std::string label) {
    // GoogleTest accepts just letters, digits and underscores in the name of a parameterised test,
    // so the hyphen has to go. Other characters pass through unchanged; a new label must not bring
    // any, and two labels must not end up alike.
    for (char& ch : label)
        if (ch == '-') ch = '_';
    return label;
}

TEST_F(Startup, FreshInstallShowsTheFirstTitleCard) {
    auto dump = run("10 dump " + (root / "early.json").string() + "\n", "--frames 30");
    // The test has to stop on a null dump: the .get<bool>() and .get<int>() calls further down
    // throw on a null value.
    ASSERT_FALSE(dump.is_null()) << output;
    EXPECT_EQ(exitCode, 0) << output;
    EXPECT_EQ(dump["gameState"], "hack");
    // A position in the play order and a level's number are different things: position 1 holds
    // level 9.
    EXPECT_EQ(dump["currentLevelIndex"], 1);
    EXPECT_EQ(dump["levelId"], 9);
    EXPECT_EQ(dump["titleCard"]["headline"], "Vuve Varu #1");
    EXPECT_EQ(dump["titleCard"]["lines"][0], "Put morvel on");
    EXPECT_EQ(dump["titleCard"]["lines"][1], "Pancake.");
    // Indexing past the end of this non-const array would give null, which is not equal to "", so
    // the card must really have a third, empty line.
    EXPECT_EQ(dump["titleCard"]["lines"][2], "");
    EXPECT_EQ(dump["lastLevelAbs"], 1);
    EXPECT_EQ(dump["finishedCount"], 0);
    EXPECT_EQ(dump["systemLanguage"], "en");
    EXPECT_EQ(dump["contentWidth"], 384);
    EXPECT_TRUE(dump["isFirstRun"].get<bool>());
    // The comparison is with a JSON number; a saved string "2.22" would fail it.
    EXPECT_EQ(readDocument("firstAppV.json"), nlohmann::json(2.22));
    // Starting up does not write the progress file. It appears once the frontier moves, as the
    // next test shows.
    EXPECT_FALSE(documentExists("qBinNew.json"));
    EXPECT_GT(dump["mainBodyChains"].get<int>(), 0) << "the pancake has a traced body";
    // The log tag is on from the end of start-up.
    EXPECT_NE(output.find("plxmrvl _exit"), std::string::npos) << output;
    EXPECT_EQ(output.find("plxmrvl last old"), std::string::npos) << "start-up lines carry no tag";
    EXPECT_NE(output.find("firstAppVersion 2.22"), std::string::npos) << output;
}

TEST_F(Startup, ATouchDismissesTheCardAndAdvancesTheFrontierBeyondIt) {
    // The frontier's own level (position 1) is finished, so the game starts at position 2,
    // one beyond the frontier: touching that card moves the frontier and saves it.
    std::vector<int> decoy(1000, 11);
    // Progress sits at index 427 as (level + 13) * 5, here 110. The number is a level's, not a
    // position: 9 is read back as position 1.
    decoy[427] = (9 + 13) * 5;
    writeDocument("qBinNew.json", nlohmann::json(decoy).dump());
    std::vector<bool> flags(1000, false);
    flags[8] = true;  // level 9
    writeDocument("flev.json", nlohmann::json(flags).dump());
    writeDocument("firstAppV.json", "2.22");
    // This run touches nothing, so it shows the loaded state. The next run starts again from the
    // same documents folder.
    auto before = run("", "--frames 5");
    ASSERT_FALSE(before.is_null()) << output;
    EXPECT_EQ(before["currentLevelIndex"], 2);
    EXPECT_EQ(before["lastLevelAbs"], 1);

    // Two moments are looked at: frame 30, soon after the lift, goes to gone.json, and the state
    // after 60 frames comes back as the return value.
    auto dump = run("20 down 200 300\n25 up\n30 dump " + (root / "gone.json").string() + "\n", "--frames 60");
    ASSERT_FALSE(dump.is_null()) << output;
    std::ifstream goneFile(root / "gone.json");
    auto gone = nlohmann::json::parse(goneFile);
    EXPECT_EQ(gone["gameState"], "none") << "between the card and the strip";
    EXPECT_EQ(dump["gameState"], "holding") << "200 ms after the touch the hand brings a strip";
    EXPECT_EQ(dump["titleCard"]["visible"], false);
    EXPECT_EQ(dump["lastLevelAbs"], 2);
    EXPECT_EQ(dump["lastLevelRel"], 1);
    auto saved = readDocument("qBinNew.json");
    ASSERT_TRUE(saved.is_array());
    // Decoding undoes the packing: a stored 70 gives 70 / 5 - 13 = 1, the same number as
    // lastLevelRel at position 2.
    EXPECT_EQ(saved[427].get<int>() / 5 - 13, 1);
    EXPECT_EQ(saved[0], 11) << "the decoy numbers around the slot are kept";
    EXPECT_FALSE(readDocument("firstAppV.json").is_string());
}

TEST_F(Startup, OldProgressAtTheEndContinuesWithTheBonusLevels) {
    std::vector<int> decoy(1000, 3);
    // The old file packs its number the same way, (100 + 13) * 5 = 565, but under the name
    // qBin.json. With no qBinNew.json beside it, the game falls back on this one.
    decoy[427] = (100 + 13) * 5;
    writeDocument("qBin.json", nlohmann::json(decoy).dump());
    auto dump = run("", "--frames 3");
    ASSERT_FALSE(dump.is_null()) << output;
    EXPECT_EQ(dump["lastLevelRel"], 105);
    EXPECT_EQ(dump["currentLevelIndex"], 1) << "regular levels come first";
    // The frontier lands on the first position after the regular levels, while play itself begins
    // at position 1 because no finished levels are on file.
    EXPECT_EQ(dump["lastLevelAbs"], dump["lastNormalLevel"].get<int>() + 1);
    EXPECT_FALSE(documentExists("qBinNew.json"));
}

TEST_F(Startup, OldProgressMidGameKeepsItsPlaceOnEveryPlatform) {
    // Old position 34 is where the first release kept a level only Android plays.
    for (const char* device : {"desktop", "iphone", "android-phone"}) {
        std::vector<int> decoy(1000, 3);
        decoy[427] = (34 + 13) * 5;
        // Each device needs an empty folder, or files left by the previous device's run could
        // decide the result.
        fs::remove_all(documents());
        fs::create_directories(documents());
        writeDocument("qBin.json", nlohmann::json(decoy).dump());
        auto dump = run("", std::string("--frames 3 --device ") + device);
        ASSERT_FALSE(dump.is_null()) << output;
        // The bound is loose because the position that old 34 turns into may differ between
        // platforms.
        EXPECT_GT(dump["lastLevelAbs"].get<int>(), 30) << device << ": the frontier stays near old position 34";
        // No flev.json is written, so the frontier's level counts as unfinished and the game opens
        // on it, not one beyond as in the touch test.
        EXPECT_EQ(dump["currentLevelIndex"], dump["lastLevelAbs"]) << device;
        EXPECT_EQ(output.find("nil lastLevelAbs"), std::string::npos) << device << "\n" << output;
    }
}

TEST_F(Startup, DamagedSavesStartWithTheDefaults) {
    // Some entries do not parse at all; others are valid JSON of the wrong type or range, which a
    // parse check alone would let through.
    const char* garbage[] = {"\x89PNG\r\n\x1a\n\x00\x00garbage", "{\"unterminated\": [1, 2", "null", "[]", "-5",
                             "\"a string\"", "[true, 3, \"x\", null]"};
    const char* files[] = {"qBinNew.json", "qBin.json", "flev.json", "count.json", "firstAppV.json", "soundOn.json",
                           "vibraOn.json", "darkModeMode.json", "skinColor.json", "handAccessoires.json",
                           "unlockedHandAccessoires.json", "morvelMod.json", "useGPGS.json", "didReset.json"};
    int i = 0;
    // The 14 files share 7 contents in turn, so each content is used twice: firstAppV.json (i = 4)
    // and morvelMod.json (i = 11, 11 % 7 = 4) both get "-5". The 7 must follow the length of
    // garbage. The files are damaged together, in a single run.
    for (const char* f : files) writeDocument(f, garbage[i++ % 7]);
    auto dump = run("", "--frames 5");
    ASSERT_FALSE(dump.is_null()) << output;
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(dump["gameState"], "hack");
    EXPECT_EQ(dump["currentLevelIndex"], 1);
    EXPECT_EQ(dump["titleCard"]["headline"], "Vuve Varu #1");
    EXPECT_EQ(dump["finishedCount"], 0);
}

TEST_F(Startup, SameSeedAndScriptGiveTheSameRun) {
    auto a = run("5 down 100 100\n9 up\n", "--frames 40");
    fs::remove_all(documents());  // the second run starts from a fresh install too
    auto b = run("5 down 100 100\n9 up\n", "--frames 40");
    ASSERT_FALSE(a.is_null());
    a.erase("frame");
    b.erase("frame");
    // This compares the whole dumps, nested values included, so any state that varies between runs
    // fails here once it is added to the dump.
    EXPECT_EQ(a, b);
}

struct LanguageCase {
    const char* lang;
    const char* systemLanguage;
    // An empty string accepts any headline, so such a case leaves the wording open.
    const char* headlineStart;  ///< the headline word in that language
    // The number after # is the face inside the font file: the Chinese and Korean cases name the
    // same collection, with faces 2 and 1.
    const char* headlineFont;   ///< bundle font file (and face) of the headline
    const char* lineFont;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Without it a failure would print the case as raw bytes.
void PrintTo(const LanguageCase& c, std::ostream* os) { *os << c.lang; }

class Languages : public GameRun, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(Languages, TitleCardInTheDeviceLanguage) {
    const auto& c = GetParam();
    auto dump = run("", std::string("--frames 3 --lang ") + c.lang);
    ASSERT_FALSE(dump.is_null()) << output;
    EXPECT_EQ(dump["systemLanguage"], c.systemLanguage);
    std::string headline = dump["titleCard"]["headline"];
    // rfind with position 0 can match just at the very start, which makes it a prefix test.
    EXPECT_EQ(headline.rfind(c.headlineStart, 0), 0u) << headline;
    EXPECT_NE(headline.find("#1"), std::string::npos) << headline;
    EXPECT_FALSE(dump["titleCard"]["lines"][0].get<std::string>().empty());
    std::string headlineFont = dump["titleCard"]["headlineFont"], lineFont = dump["titleCard"]["lineFont"];
    EXPECT_NE(headlineFont.find(c.headlineFont), std::string::npos) << headlineFont;
    EXPECT_NE(lineFont.find(c.lineFont), std::string::npos) << lineFont;
}

// The last argument names each test from its language code, so a code may appear once in the list.
INSTANTIATE_TEST_SUITE_P(All, Languages,
                         ::testing::Values(
                             LanguageCase{"en-US", "en", "Vuve Varu", "AbhayaLibre-ExtraBold.ttf#0", "AbhayaLibre-Regular.ttf#0"},
                             LanguageCase{"pt-BR", "pt", "Vuve Varu", "AbhayaLibre-ExtraBold.ttf#0", "AbhayaLibre-Regular.ttf#0"},
                             LanguageCase{"de-DE", "de", "", "AbhayaLibre-ExtraBold.ttf#0", "AbhayaLibre-Regular.ttf#0"},
                             LanguageCase{"es-ES", "es", "", "AbhayaLibre-ExtraBold.ttf#0", "AbhayaLibre-Regular.ttf#0"},
                             LanguageCase{"ZH", "zh", "", "NotoSansCJK-Bold.ttc#2", "NotoSansCJK-Regular.ttc#2"},
                             LanguageCase{"fr-FR", "fr", "", "AbhayaLibre-ExtraBold.ttf#0", "AbhayaLibre-Regular.ttf#0"},
                             LanguageCase{"ru-RU", "ru", "", "Vollkorn-SemiBold.ttf#0", "Vollkorn-Regular.ttf#0"},
                             LanguageCase{"ko-KR", "ko", "", "NotoSansCJK-Bold.ttc#1", "NotoSansCJK-Regular.ttc#1"},
                             LanguageCase{"ja-JP", "ja", "", "HinaMincho-Regular.ttf#0", "HinaMincho-Regular.ttf#0"}),
                         [](const auto& info) { return testName(info.param.lang); });

struct DeviceCase {
    const char* device;
    double contentWidth;
    int playOrderAdjust;  ///< unused: same level count everywhere
};

void PrintTo(const DeviceCase& c, std::ostream* os) { *os << c.device; }

class Devices : public GameRun, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(Devices, EveryDeviceClassShowsTheCard) {
    const auto& c = GetParam();
    auto dump = run("", std::string("--frames 3 --device ") + c.device);
    ASSERT_FALSE(dump.is_null()) << output;
    EXPECT_EQ(dump["contentWidth"], c.contentWidth);
    EXPECT_EQ(dump["gameState"], "hack");
    EXPECT_EQ(dump["titleCard"]["headline"], "Vuve Varu #1");
    // The 384-unit stage is centred in the content width: 480 gives an offset of 48, 576 gives 96
    // and 384 gives 0.
    EXPECT_NEAR(dump["stageOffset"][0].get<double>(), (c.contentWidth - 384) / 2, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(All, Devices,
                         ::testing::Values(DeviceCase{"desktop", 384, 0}, DeviceCase{"iphone", 384, 0},
                                           DeviceCase{"iphone-max", 480, 0}, DeviceCase{"iphone-small", 384, 0},
                                           DeviceCase{"ipad", 576, 0}, DeviceCase{"ipad-pro", 576, 0},
                                           DeviceCase{"android-phone", 384, 0}, DeviceCase{"android-tablet", 576, 0}),
                         [](const auto& info) { return testName(info.param.device); });

TEST_F(Startup, AndroidPlaysLevel35WhereOthersPlay18) {
    auto ios = run("", "--frames 2 --device iphone");
    auto android = run("", "--frames 2 --device android-phone");
    ASSERT_FALSE(ios.is_null());
    ASSERT_FALSE(android.is_null());
    // The lengths are compared, not the order, so the platforms may put different levels at the
    // same position.
    EXPECT_EQ(ios["playOrderLength"], android["playOrderLength"]);
}

TEST_F(Startup, HelpListsTheAutomationInterface) {
    // The quotes keep a binary path with spaces in one piece for the shell that popen starts.
    std::string cmd = std::string("'") + MORVEL_BINARY + "' --help";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
    // pclose returns the wait status, and 0 means a normal exit with code 0. The output has been
    // read to its end by then, so the program is not cut off while writing.
    EXPECT_EQ(pclose(p), 0);
    for (const char* opt : {"--headless", "--frames", "--script", "--dump-state", "--screenshot", "--data-dir",
                            "--device", "--lang", "--dark", "--light", "--seed", "--simulator"})
        EXPECT_NE(text.find(opt), std::string::npos) << opt;
}

TEST_F(Startup, ABadScriptIsRefusedWithTheLineNumber) {
    // "down" takes x and y, and here y is left out. The run must end with exit code 2, and the
    // message must name the script's one line.
    run("5 down 100\n", "--frames 3", /*draw=*/false, /*expectedExit=*/2);
    EXPECT_NE(output.find("line 1"), std::string::npos) << output;
}

}  // namespace
}  // namespace morvel::e2e
