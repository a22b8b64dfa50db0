// The game service's record on both sides and the desktop's cloud file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "log_watch.h"
#include "platform/desktop/desktop_game_service.h"
#include "platform/null/null_game_service.h"
#include "platform/storage.h"
#include "temp_folder.h"

using namespace morvel::platform;
using morvel::test::LogWatch;
using morvel::test::TempFolder;

namespace {

// The shared script for both services. Scores and leaderboards come twice with different values,
// so that the record can show a count of 2 and the later value of each.
void askTheUsual(GameService& s) {
    s.signIn();
    s.submitScore("morvel.levels", 12);
    s.showLeaderboard("morvel.levels");
    s.submitScore("morvel.levels", 13);
    s.unlockAchievement("all-levels");
    s.showLeaderboard("morvel.studio");
}

// Gives both services the same calls and expects the same record, then checks where they differ:
// the null one stays signed out with no name even after signIn(), the desktop one is signed in and
// logs.
TEST(GameService, BothSidesKeepTheSameRecord) {
    LogWatch log;
    NullGameService null;
    DesktopGameService desktop;
    askTheUsual(null);
    askTheUsual(desktop);
    // The casts bring both pointers to one type, which the braced list needs for its element type
    // to be deduced.
    for (const GameService* s : {static_cast<const GameService*>(&null), static_cast<const GameService*>(&desktop)}) {
        EXPECT_EQ(s->scoresSubmitted(), 2);
        EXPECT_EQ(s->leaderboardsShown(), 2);
        EXPECT_EQ(s->record().lastScore, 13);
        EXPECT_EQ(s->record().lastLeaderboard, "morvel.studio");
        EXPECT_EQ(s->record().lastAchievement, "all-levels");
    }
    EXPECT_FALSE(null.signedIn());
    EXPECT_EQ(null.playerName(), "");
    EXPECT_TRUE(desktop.signedIn());
    EXPECT_TRUE(log.saw("game service: leaderboard shown morvel.studio")) << "what a phone would show is logged";
}

TEST(GameService, TheDesktopPlayerIsTheUser) {
    const char* before = std::getenv("USER");
    // Copied at once because the setenv below may overwrite what the pointer refers to. After that
    // the pointer serves just to tell whether the variable was set.
    std::string saved = before ? before : "";
    ::setenv("USER", "cook", 1);
    EXPECT_EQ(DesktopGameService().playerName(), "cook");
    ::unsetenv("USER");
    // A new service is made after each change of the variable, so the name is not carried over
    // from the one before.
    EXPECT_FALSE(DesktopGameService().playerName().empty()) << "someone plays even without $USER";
    if (before) ::setenv("USER", saved.c_str(), 1);
}

// Writes with one store, lets it go, and reads with a second one, so the values can only have come
// through the file.
TEST(CloudStore, TheDesktopFileKeepsTheValuesForTheNextStart) {
    TempFolder dir;
    // Nobody creates the data folder here, so the store has to make it when it first writes.
    const std::string file = dir / "data/cloud.json";
    {
        DesktopCloudStore cloud(file);
        EXPECT_TRUE(cloud.available());
        EXPECT_EQ(cloud.get("progress"), "") << "no file yet: empty";
        // The value is itself JSON text. Its quotes have to be escaped in the file and come back
        // unchanged, as do the UTF-8 bytes of the name below.
        cloud.set("progress", "{\"finished\":7}");
        cloud.set("name", "K\xC3\xA4se");
        cloud.set("progress", "{\"finished\":8}");
    }
    DesktopCloudStore again(file);
    EXPECT_EQ(again.get("progress"), "{\"finished\":8}");
    EXPECT_EQ(again.get("name"), "K\xC3\xA4se");
    auto saved = Storage::readFile(file);
    ASSERT_TRUE(saved);
    // Three calls of set but two keys: the second progress replaced the first.
    EXPECT_EQ(nlohmann::json::parse(*saved).size(), 2u) << "one JSON object, written whole";
}

struct DamagedCase {
    const char* why;
    const char* bytes;
};

class DamagedCloudFile : public ::testing::TestWithParam<DamagedCase> {};

// Damage must not throw or block the store: the value reads as empty, the log says so, and the
// next set writes a good file over the damaged one.
TEST_P(DamagedCloudFile, ReadsAsEmptyWithALogLineAndIsReplacedAtTheNextSet) {
    TempFolder dir;
    const std::string file = dir / "cloud.json";
    std::ofstream(file, std::ios::binary) << GetParam().bytes;
    LogWatch log;
    DesktopCloudStore cloud(file);
    EXPECT_EQ(cloud.get("progress"), "");
    EXPECT_TRUE(log.saw("cloud: damaged file read as empty")) << GetParam().why;
    cloud.set("progress", "1");
    // The first store is still alive while a new one reads the file, so set has to write at once
    // and not wait for the destructor.
    EXPECT_EQ(DesktopCloudStore(file).get("progress"), "1");
}

// The array is valid JSON but not an object, so parsing alone does not catch it. Tests are named
// by index because googletest allows no spaces in names.
INSTANTIATE_TEST_SUITE_P(Files, DamagedCloudFile,
                         ::testing::Values(DamagedCase{"cut short", "{\"progress\": \"{\\\"fin"},
                                           DamagedCase{"not JSON", "\x89PNG\r\n"},
                                           DamagedCase{"an array", "[\"progress\"]"},
                                           DamagedCase{"empty", ""}),
                         [](const auto& info) { return std::to_string(info.index); });

// Damage in one entry costs that entry alone: the number 12 reads as empty and its key is logged,
// while the text beside it survives.
TEST(CloudStore, AValueThatIsNotTextIsLeftOutTheRestKept) {
    TempFolder dir;
    std::ofstream(dir / "cloud.json") << R"({"progress": "7", "coins": 12})";
    LogWatch log;
    DesktopCloudStore cloud(dir / "cloud.json");
    EXPECT_EQ(cloud.get("progress"), "7");
    EXPECT_EQ(cloud.get("coins"), "");
    EXPECT_TRUE(log.saw("coins"));
}

// available() says false, yet set and get work in memory; a key that was not set reads as empty.
TEST(CloudStore, TheNullStoreIsNotThereButKeepsValuesForTheRun) {
    NullCloudStore cloud;
    EXPECT_FALSE(cloud.available());
    cloud.set("progress", "7");
    EXPECT_EQ(cloud.get("progress"), "7");
    EXPECT_EQ(cloud.get("other"), "");
}

}  // namespace

namespace morvel::platform {
namespace {

TEST(PlayerProfile, KeepsTheBestScoreAndTheAchievementsForTheNextStart) {
    TempFolder dir;
    const std::string file = dir / "player.json";
    // The file starts with a name alone, so missing scores and achievements have to read as none.
    std::ofstream(file) << R"({"player": "Kim"})";
    {
        DesktopGameService service(file);
        EXPECT_EQ(service.playerName(), "Kim") << "the profile names the player";
        EXPECT_TRUE(service.leaderboardRows("board").empty());
        service.submitScore("board", 12);
        // A lower score after a higher one must not replace it: 12 is what the next start finds,
        // in a single row.
        service.submitScore("board", 7);
        EXPECT_FALSE(service.achieved("all"));
        service.unlockAchievement("all");
    }
    DesktopGameService again(file);
    EXPECT_EQ(again.leaderboardRows("board").size(), 1u);
    EXPECT_EQ(again.leaderboardRows("board")[0].score, 12) << "the best score stays";
    EXPECT_EQ(again.leaderboardRows("board")[0].player, "Kim");
    EXPECT_TRUE(again.achieved("all"));
    EXPECT_FALSE(again.drawsOwnViews()) << "the game draws the desktop's leaderboard";
}

TEST(PlayerProfile, ADamagedProfileReadsAsEmpty) {
    // The third text is a proper object with wrong types inside: a string where a score belongs
    // and a number where the achievements belong. The player still gets some name, and the board
    // is empty.
    for (const char* bytes : {"", "[1]", "{\"best\": {\"board\": \"a lot\"}, \"achievements\": 3}", "\x89PNG"}) {
        TempFolder dir;
        const std::string file = dir / "player.json";
        std::ofstream(file) << bytes;
        DesktopGameService service(file);
        EXPECT_FALSE(service.playerName().empty()) << bytes;
        EXPECT_TRUE(service.leaderboardRows("board").empty()) << bytes;
        service.submitScore("board", 3);
        // Read by a fresh service while the first is still alive, so the score has to be on disk
        // as soon as submitScore returns.
        EXPECT_EQ(DesktopGameService(file).leaderboardRows("board")[0].score, 3) << bytes;
    }
}

}  // namespace
}  // namespace morvel::platform
