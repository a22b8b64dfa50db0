// Saved progress: defaults, the old-file migration, the start position and the frontier.
#include <gtest/gtest.h>

#include <filesystem>
#include <cctype>
#include <climits>
#include <fstream>

#include "base/log.h"
#include "game/startup/saved_state.h"
#include "platform/null/null_game_service.h"

namespace fs = std::filesystem;
using namespace morvel;
using namespace morvel::game;

namespace {

/// A catalogue shaped like the game's: regular levels 1 … 6 played as 9, 1 … 5, two bonus
/// levels (105, 106) and the bill (103) last; the old order has 100 entries ending with 103.
Catalogue smallCatalogue() {
    nlohmann::json levels = {{"levels", nlohmann::json::array()}};
    // Each record is a list of lines, and these levels have just the head line. The bonus levels
    // below carry a second line.
    for (int id : {1, 2, 3, 4, 5, 9, 103})
        levels["levels"].push_back({{"id", id}, {"record", {{"Thing " + std::to_string(id), 290, 60, 200}}}});
    levels["levels"].push_back({{"id", 105}, {"record", {{"Bonus 1", 270, 40, 280}, {"1", "Hello"}}}});
    levels["levels"].push_back({{"id", 106}, {"record", {{"Bonus 2", 270, 40, 280}, {"1", "Again"}}}});
    // Old positions 1 to 3 hold levels 9, 1 and 2. The loop adds the filler ids 200 to 295 up to
    // position 99, none of them in this catalogue, and the bill takes position 100.
    std::vector<int> old = {9, 1, 2};
    for (int i = 0; old.size() < 99; ++i) old.push_back(200 + i);
    old.push_back(103);
    // The order names only the six regular levels; buildCatalogue has to append the bonus levels
    // and the bill itself.
    nlohmann::json order = {{"levelOrder", {9, 1, 2, 3, 4, 5}}, {"levelOrderOld", old}};
    Catalogue c;
    // ASSERT_TRUE returns without a value and so does not compile in a function that returns a
    // Catalogue; hence EXPECT_TRUE.
    EXPECT_TRUE(buildCatalogue(levels, order, {}, c));
    return c;
}

// Plants save files in a directory of its own and loads them against the small catalogue. Each
// call of load() starts from an empty SavedState, so calling it twice in a test stands for two
// launches of the game.
class SavedStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        logging::setQuiet(true);
        root = fs::temp_directory_path() /
               ("morvel-saved-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        storage = std::make_unique<platform::Storage>(root.string());
        catalogue = smallCatalogue();
    }
    void TearDown() override { fs::remove_all(root); }

    // Writes the bytes as they are, without going through the JSON writer, so that a test can
    // plant damaged files.
    void writeRaw(const std::string& name, const std::string& text) {
        std::ofstream(storage->documentsPath(name)) << text;
    }
    /// A decoy array whose slot holds `value`.
    void writeDecoy(const std::string& name, int value) {
        // Every other entry is the filler 7, so a loader that looks at the wrong slot gets a wrong
        // value. For qBinNew.json the value is a level id, for the older qBin.json it is a
        // position in the old order.
        std::vector<int> decoy(kDecoySize, 7);
        decoy[kProgressSlot] = encodeSlot(value);
        storage->writeJson(name, decoy);
    }
    // Takes level ids, which count from 1, and sets the flag at id minus one.
    void writeFinished(std::initializer_list<int> ids) {
        std::vector<bool> flags(kFinishedFlags, false);
        for (int id : ids) flags[static_cast<size_t>(id - 1)] = true;
        storage->writeJson("flev.json", flags);
    }
    SavedState load() {
        SavedState s;
        Rng rng(3);
        loadSavedState(*storage, catalogue, rng, s);
        return s;
    }
    // The bonus rule works on the position already chosen, so the two calls have to run in this
    // order.
    int startOf(const SavedState& s) {
        return applyBonusRule(catalogue, s.progress, chooseStartPosition(catalogue, s.progress));
    }

    fs::path root;
    std::unique_ptr<platform::Storage> storage;
    Catalogue catalogue;
    platform::NullGameService service;
};

// Regular levels fill positions 1 to 6, the bonus levels 7 and 8, and the bill 9. The other tests
// count on these positions.
TEST_F(SavedStateTest, PlayOrderAppendsBonusLevelsThenTheBill) {
    EXPECT_EQ(catalogue.lastNormalLevel, 6);
    EXPECT_EQ(catalogue.levelOrder, (std::vector<int>{9, 1, 2, 3, 4, 5, 105, 106, 103}));
}

TEST_F(SavedStateTest, FreshInstallStartsAtPositionOneAndWritesOnlyTheVersion) {
    SavedState s = load();
    // lastLevelRel is a level id and lastLevelAbs its position in the play order: level 9 is
    // played first, so the pair is 9 and 1.
    EXPECT_EQ(s.progress.lastLevelRel, 9);
    EXPECT_EQ(s.progress.lastLevelAbs, 1);
    EXPECT_EQ(startOf(s), 1);
    EXPECT_TRUE(s.isFirstRun);
    EXPECT_EQ(storage->readJson("firstAppV.json"), nlohmann::json(2.22));
    // No progress file is created until there is progress to save.
    EXPECT_FALSE(storage->exists("qBinNew.json"));
    EXPECT_EQ(s.progress.finishedCount(), 0);
    EXPECT_TRUE(s.soundOn);
    EXPECT_EQ(s.skinColor, 2);
    EXPECT_EQ(s.morvelMod, "morvel");
}

TEST_F(SavedStateTest, OldFileAtTheEndContinuesWithBonusLevelsButStartsAtFirstUnfinished) {
    writeDecoy("qBin.json", 100);
    writeFinished({9, 1});
    SavedState s = load();
    // Old position 100 is the bill, and it is replaced by the first bonus level, 105, at position
    // 7. With levels 9 and 1 finished, the start still goes back to the regular levels.
    EXPECT_EQ(s.progress.lastLevelRel, kFirstBonusLevel);
    EXPECT_EQ(s.progress.lastLevelAbs, 7);
    EXPECT_EQ(startOf(s), 3);  // level 2 is the first unfinished regular level
    // Predating the version file means no qBinNew either: this is a first run of 2.22.
    EXPECT_EQ(storage->readJson("firstAppV.json"), nlohmann::json(2.22));
}

TEST_F(SavedStateTest, OldFileMidGameMigratesThePositionThroughTheOldOrder) {
    writeDecoy("qBin.json", 3);  // old position 3 = level 2
    SavedState s = load();
    EXPECT_EQ(s.progress.lastLevelRel, 2);
    EXPECT_EQ(s.progress.lastLevelAbs, 3);
    EXPECT_EQ(startOf(s), 3);
    // The migrated position lives only in memory at this point; loading does not write the new
    // file.
    EXPECT_FALSE(storage->exists("qBinNew.json"));
}

TEST_F(SavedStateTest, ProgressWithoutVersionFileIsVersionTwoPointZero) {
    writeDecoy("qBinNew.json", 3);
    SavedState s = load();
    // Version 2.0 is kept as a string and 2.22 as a number, so the two differ in type as well as
    // in value.
    EXPECT_EQ(s.firstAppVersion, nlohmann::json("2.0"));
    EXPECT_TRUE(s.isFirstRun);
    EXPECT_EQ(storage->readJson("firstAppV.json"), nlohmann::json("2.0"));
}

// The frontier and the finished levels are level ids, while expectedStart is a position in the
// play order.
struct StartCase {
    const char* what;
    int frontier;
    std::vector<int> finished;
    int expectedStart;
};

// googletest finds this function by the argument's type and prints the case's text in place of its
// raw bytes.
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.what; }

class StartPositionTest : public SavedStateTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartPositionTest, ChoosesTheStart) {
    const StartCase& c = GetParam();
    writeDecoy("qBinNew.json", c.frontier);
    // writeFinished takes an initializer list, which cannot be made from a vector, so the flags
    // are built here in the same way.
    std::vector<bool> flags(kFinishedFlags, false);
    for (int id : c.finished) flags[static_cast<size_t>(id - 1)] = true;
    storage->writeJson("flev.json", flags);
    // Without this file the progress would count as that of version 2.0.
    storage->writeJson("firstAppV.json", 2.22);
    EXPECT_EQ(startOf(load()), c.expectedStart) << c.what;
}

// Positions follow from the order 9, 1, 2, 3, 4, 5, 105, 106, 103. Frontier level 3 is position 4;
// once it is finished, the start falls back to level 1 at position 2. With only 106 and the bill
// left, the start is 8. Bonus frontier 105 gives way to unfinished level 2 at position 3. Id 999
// is in no position, so the start is 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartPositionTest,
    ::testing::Values(
        StartCase{"unfinished frontier: start there", 3, {9, 1}, 4},
        StartCase{"frontier finished: first unfinished, behind it (a skipped level)", 3, {9, 2, 3}, 2},
        StartCase{"next is the bill: first unfinished", 106, {9, 1, 2, 3, 4, 5, 105}, 8},
        StartCase{"frontier is the bill, all done: position 1", 103, {9, 1, 2, 3, 4, 5, 105, 106, 103}, 1},
        StartCase{"bonus frontier with an unfinished regular level: back to it", 105, {9, 1, 3, 4, 5}, 3},
        StartCase{"damaged slot: position 1 (frontier unknown)", 999, {}, 1}),
    [](const ::testing::TestParamInfo<StartCase>& info) {
        // Test names may hold only letters, digits and underscores and must be unique, so the part
        // before the colon has to differ from case to case. The cast is needed because isalnum is
        // undefined for negative characters.
        std::string name;
        for (const char* c = info.param.what; *c && *c != ':'; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST_F(SavedStateTest, GarbageFilesReadAsDefaults) {
    for (const char* name : {"qBinNew.json", "qBin.json", "flev.json", "count.json", "soundOn.json",
                             "darkModeMode.json", "skinColor.json", "handAccessoires.json", "morvelMod.json",
                             "firstAppV.json"})
        writeRaw(name, "{\x01 not json at all");
    // This one parses but has the wrong type, a different path to the default than the unreadable
    // files above.
    writeRaw("vibraOn.json", "[1,2,3]");
    SavedState s = load();
    EXPECT_EQ(s.progress.lastLevelAbs, 1);
    EXPECT_EQ(s.morvelCount, 0);
    EXPECT_TRUE(s.soundOn);
    EXPECT_TRUE(s.vibraOn);
    EXPECT_EQ(s.darkModeMode, 0);
    EXPECT_EQ(s.skinColor, 2);
    EXPECT_TRUE(s.handAccessoires.empty());
    EXPECT_EQ(s.morvelMod, "morvel");
    // The unreadable version file counts as absent; the damaged progress files are left
    // untouched (no data is thrown away before the player makes progress).
    EXPECT_EQ(storage->readJson("firstAppV.json"), nlohmann::json(2.22));
    // An empty result shows that the damaged file was not overwritten with a default.
    EXPECT_FALSE(storage->readJson("qBinNew.json").has_value());
}

// Converting a double outside the range of int is undefined in C++, so the count has to be limited
// first. A fraction is cut off (41.9 gives 41), 3e9 becomes 2147483647, and the lower end is 0 and
// not INT_MIN, so -1 gives 0.
TEST_F(SavedStateTest, StripCountOutsideAnIntKeepsItsNearestEndAndSavesBackSo) {
    const struct {
        const char* text;
        int count;
    } cases[] = {{"42", 42},       {"41.9", 41},          {"2147483647", INT_MAX}, {"3e9", INT_MAX},
                 {"1e300", INT_MAX}, {"-1", 0},           {"-1e300", 0}};
    for (const auto& c : cases) {
        writeRaw("count.json", c.text);
        SavedState s = load();
        EXPECT_EQ(s.morvelCount, c.count) << c.text;
        saveMorvelCount(*storage, s);
        EXPECT_EQ(storage->readJson("count.json"), nlohmann::json(c.count)) << c.text;
    }
}

// The name must match exactly: "Pancake" with a capital, an empty name, a very long one and
// unknown ones all fall back to "morvel".
TEST_F(SavedStateTest, StripVariantIsOneTheShopSells) {
    const struct {
        std::string saved;
        const char* read;
    } cases[] = {{"\"pancake\"", "pancake"},  {"\"anchovy\"", "anchovy"}, {"\"morvel\"", "morvel"},
                 {"\"diamond\"", "morvel"},  {"\"skinColor\"", "morvel"}, {"\"Pancake\"", "morvel"},
                 {"\"\"", "morvel"},         {"\"" + std::string(3000, 'x') + "\"", "morvel"}};
    for (const auto& c : cases) {
        writeRaw("morvelMod.json", c.saved);
        EXPECT_EQ(load().morvelMod, c.read) << c.saved.substr(0, 20);
    }
}

TEST_F(SavedStateTest, OversizedSavesReadAsDamaged) {
    // A flags list padded past any real one, and a number file far beyond its few bytes.
    writeFinished({9});
    // Trailing spaces keep the text valid JSON, so only the size can make it read as damaged. For
    // the sound the saved value is false, so reading true proves that the default was used.
    std::string flags = storage->readJson("flev.json")->dump();
    writeRaw("flev.json", flags + std::string(100 * 1024, ' '));
    writeRaw("soundOn.json", "false" + std::string(8 * 1024, ' '));
    SavedState s = load();
    EXPECT_EQ(s.progress.finishedCount(), 0);
    EXPECT_TRUE(s.soundOn);
    writeRaw("flev.json", flags);
    EXPECT_EQ(load().progress.finishedCount(), 1) << "the real list is well under the cap";
}

TEST_F(SavedStateTest, FrontierAdvancesOnlyForwardAndWritesTheDecoy) {
    SavedState s = load();
    ProgressContext ctx{*storage, catalogue, service};
    // The argument is the position just won, and the frontier moves to the one after it: winning
    // position 1 gives position 2, which is level 1.
    advanceFrontierOnVictory(ctx, s, 1);
    EXPECT_EQ(s.progress.lastLevelRel, 1);
    EXPECT_EQ(s.progress.lastLevelAbs, 2);
    auto saved = storage->readJson("qBinNew.json");
    ASSERT_TRUE(saved.has_value());
    ASSERT_EQ(saved->size(), static_cast<size_t>(kDecoySize));
    EXPECT_EQ(decodeSlot((*saved)[kProgressSlot].get<int>()), 1);
    // The slot that carries the progress has to lie in the same range as the filler around it.
    for (const auto& v : *saved) {
        EXPECT_GE(v.get<int>(), 0);
        EXPECT_LE(v.get<int>(), 2000);
    }
    advanceFrontierOnVictory(ctx, s, 0);  // replaying an earlier level keeps the frontier
    EXPECT_EQ(s.progress.lastLevelAbs, 2);
    // Here the argument is the new frontier itself and not the position before it. Position 4 is
    // level 3, the value the file still holds after the picker has moved on to 6.
    advanceFrontierOnTitleCard(ctx, s, 4);
    EXPECT_EQ(s.progress.lastLevelAbs, 4);
    advanceFrontierInPicker(catalogue, s, 6);
    EXPECT_EQ(s.progress.lastLevelAbs, 6);
    EXPECT_EQ(decodeSlot(storage->readJson("qBinNew.json")->at(kProgressSlot).get<int>()), 3);  // picker writes nothing
    advanceFrontierOnVictory(ctx, s, 9);  // past the end: clamped to the bill
    EXPECT_EQ(s.progress.lastLevelRel, 103);
}

TEST_F(SavedStateTest, FakeResetForgetsInMemoryAndWritesNothingUntilNextLaunch) {
    writeDecoy("qBinNew.json", 3);
    writeFinished({9, 1});
    storage->writeJson("firstAppV.json", 2.22);
    SavedState s = load();
    ProgressContext ctx{*storage, catalogue, service};
    std::vector<std::string> lines;
    logging::setObserver([&](const std::string& l) { lines.push_back(l); });
    EXPECT_EQ(fakeReset(ctx, s), 1);
    EXPECT_EQ(s.progress.finishedCount(), 0);
    // The finished flags are cleared in memory, but the frontier's level id stays.
    EXPECT_EQ(s.progress.lastLevelRel, 3);
    markFinished(ctx, s, 1);
    advanceFrontierOnVictory(ctx, s, 4);
    advanceFrontierOnTitleCard(ctx, s, 6);
    logging::setObserver(nullptr);
    // Winning position 4 moves the frontier to 5 in memory, while the title card at position 6
    // leaves it there.
    EXPECT_EQ(s.progress.lastLevelAbs, 5);  // moved in memory
    EXPECT_EQ(storage->readJson("didReset.json"), nlohmann::json(true));
    EXPECT_EQ(service.record().scoresSubmitted, 0);
    int warnings = 0;
    for (const auto& l : lines) warnings += l.find("Nicht speichern bei Fake Reset") != std::string::npos;
    // One warning for each of the three calls above that would otherwise have saved progress.
    EXPECT_EQ(warnings, 3);

    SavedState next = load();  // the next launch has the progress from before the reset
    EXPECT_EQ(next.progress.lastLevelRel, 3);
    EXPECT_TRUE(next.progress.finished(9));
    EXPECT_TRUE(next.progress.finished(1));
    EXPECT_TRUE(next.didResetFile);
}

TEST_F(SavedStateTest, MarkFinishedWritesFlagsAndReportsTheCount) {
    SavedState s = load();
    ProgressContext ctx{*storage, catalogue, service};
    advanceFrontierInPicker(catalogue, s, 2);  // a level is played at or behind the frontier
    markFinished(ctx, s, 2);
    auto flags = storage->readJson("flev.json");
    // The optional is tested before it is dereferenced, and the assertion ends the test if the
    // file is not there.
    ASSERT_TRUE(flags && flags->is_array());
    EXPECT_EQ(flags->size(), static_cast<size_t>(kFinishedFlags));
    EXPECT_TRUE((*flags)[0].get<bool>());  // position 2 is level 1
    EXPECT_EQ(service.record().scoresSubmitted, 1);
    // The score handed to the game service is the number of finished levels, here 1, and not the
    // position that was played.
    EXPECT_EQ(service.record().lastScore, 1);
}

}  // namespace
