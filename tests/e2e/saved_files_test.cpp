// The saved files against what can happen to them outside play: a kill in the middle of a
// victory's saves, a second copy of the game on the same folder, leftovers of cut-short
// saves, files that are not small regular files, and a locale that is not a language.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <map>

#include "game_runner.h"

namespace morvel::e2e {
namespace {

using SavedFiles = GameRun;

const std::string kDismiss = "10 down 200 300\n11 up\n";
/// A toss that lands the strip on the pancake of position 1 (seed 7), level 9.
const std::string kWinningToss = kDismiss + "82 down 192 300\n93 up\n128 down 192 300\n141 up\n";

bool finishedLevel(const nlohmann::json& dump, int id) {
    for (const auto& v : dump["finishedLevels"])
        if (v == id) return true;
    return false;
}

TEST_F(SavedFiles, AVictoryKilledAfterAnySaveStartsWhereTheStartRuleGoesOn) {
    int killedInVictory = 0;
    for (int n = 1;; ++n) {
        ASSERT_LT(n, 40) << "the run never got through its saves";
        fs::remove_all(root / "data");
        fs::create_directories(documents());
        launcher = "MORVEL_KILL_AFTER_SAVE=" + std::to_string(n);
        run(kWinningToss, "--frames 400");
        launcher.clear();
        const bool wasKilled = killed;
        const std::string lastSave = output.substr(output.rfind("_saveJson"));
        if (wasKilled && (lastSave.rfind("_saveJson flev.json", 0) == 0 || lastSave.rfind("_saveJson qBinNew.json", 0) == 0))
            ++killedInVictory;

        auto next = run("", "--frames 3");
        ASSERT_FALSE(next.is_null()) << "after save " << n << ": " << output;
        const bool won = finishedLevel(next, 9);
        if (won) {
            EXPECT_EQ(next["currentLevelIndex"], 2) << "after save " << n;
        } else {
            EXPECT_EQ(next["lastLevelAbs"], 1) << "after save " << n << ": the frontier moved past an unflagged level";
            EXPECT_EQ(next["currentLevelIndex"], 1) << "after save " << n;
        }
        if (!wasKilled) {
            EXPECT_TRUE(won) << "the whole run wins";
            EXPECT_EQ(next["lastLevelAbs"], 2);
            break;
        }
    }
    EXPECT_EQ(killedInVictory, 2) << "a kill after each of the victory's two saves";
}

/// Every file of the data folder with its bytes.
std::map<std::string, std::string> folderContents(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        out[fs::relative(e.path(), dir).string()] = ss.str();
    }
    return out;
}

TEST_F(SavedFiles, ASecondCopyOnTheSameDataFolderSaysSoAndTouchesNothing) {
    writeDocument("count.json", "5");
    writeDocument("count.json.tmp4711", "6");
    // The first copy has made its folders and holds the lock as long as it runs.
    fs::create_directories(root / "data" / "tmp");
    int held = ::open((root / "data" / "morvel.lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const auto before = folderContents(root / "data");

    auto dump = run(kWinningToss, "--frames 400", false, 3);
    EXPECT_EQ(exitCode, 3) << output;
    EXPECT_NE(output.find("another copy of the game is using the data folder"), std::string::npos) << output;
    EXPECT_EQ(folderContents(root / "data"), before);
    EXPECT_TRUE(dump.is_null()) << "no dump: the run stops at start-up";

    ::close(held);
    dump = run("", "--frames 3");
    EXPECT_EQ(exitCode, 0) << output;
    EXPECT_EQ(dump["morvelCount"], 5) << "the folder is this copy's once the first has gone";
}

TEST_F(SavedFiles, TempFilesOfCutShortSavesAreClearedAtStartUp) {
    writeDocument("flev.json.tmp4711", "[tr");
    writeDocument("count.json.tmp12", "3");
    writeDocument("count.json", "3");
    auto dump = run("", "--frames 3");
    ASSERT_FALSE(dump.is_null()) << output;
    EXPECT_FALSE(documentExists("flev.json.tmp4711"));
    EXPECT_FALSE(documentExists("count.json.tmp12"));
    EXPECT_EQ(readDocument("count.json"), 3);
}

TEST_F(SavedFiles, SavesThatAreNotSmallRegularFilesStartWithTheDefaults) {
    ASSERT_EQ(::mkfifo((documents() / "flev.json").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", documents() / "qBinNew.json");
    writeDocument("count.json", "7" + std::string(10 * 1024 * 1024, ' '));
    launcher = "timeout 60";  // a start-up that blocks fails instead of hanging the suite
    auto dump = run("", "--frames 3");
    ASSERT_FALSE(dump.is_null()) << output;
    EXPECT_EQ(exitCode, 0) << output;
    EXPECT_EQ(dump["currentLevelIndex"], 1);
    EXPECT_EQ(dump["finishedCount"], 0);
    EXPECT_EQ(dump["morvelCount"], 0);
    EXPECT_NE(output.find("flev.json is not a regular file"), std::string::npos) << output;
    EXPECT_NE(output.find("count.json is larger than"), std::string::npos) << output;
}

TEST_F(SavedFiles, ALocaleThatIsNotLettersPlaysInEnglish) {
    for (const char* lang : {"\xF0\x9F\x98\x80", "1x"}) {
        auto dump = run("", std::string("--frames 3 --lang '") + lang + "'");
        ASSERT_FALSE(dump.is_null()) << lang << ": " << output;
        EXPECT_EQ(exitCode, 0) << output;
        EXPECT_EQ(dump["systemLanguage"], "en") << lang;
        EXPECT_EQ(dump["titleCard"]["headline"], "Vuve Varu #1") << lang;
    }
}

}  // namespace
}  // namespace morvel::e2e
