// The cloud sync of progress: the import offer, the import itself, a device ahead of the
// cloud, the bought accessories kept on both sides, and the fake reset's rule.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "base/log.h"
#include "game/startup/cloud_sync.h"
#include "game/startup/game_service_rules.h"
#include "platform/null/null_game_service.h"

namespace fs = std::filesystem;
using namespace morvel;
using namespace morvel::game;
using nlohmann::json;

namespace {

/// Regular levels played as 9, 1 … 5, then the bonus levels 105, 106 and the bill 103.
Catalogue smallCatalogue() {
    // Each record is only a name line, which is enough here: these tests need ids and their order,
    // not playable levels. Level ids and play positions differ on purpose (position 1 is level 9,
    // position 2 is level 1), so a mix-up of the two shows up as a wrong number.
    json levels = {{"levels", json::array()}};
    for (int id : {1, 2, 3, 4, 5, 9, 103, 105, 106})
        levels["levels"].push_back({{"id", id}, {"record", {{"Thing " + std::to_string(id), 290, 60, 200}}}});
    json order = {{"levelOrder", {9, 1, 2, 3, 4, 5}}, {"levelOrderOld", {9, 1, 2}}};
    Catalogue c;
    EXPECT_TRUE(buildCatalogue(levels, order, {}, c));
    return c;
}

/// A cloud that is there, kept in memory, counting its writes.
struct MemoryCloud : platform::CloudStore {
    bool available() const override { return true; }
    // A key that was never set reads as an empty string, so callers can't tell a missing value
    // from an empty one.
    std::string get(const std::string& key) const override {
        auto it = values.find(key);
        return it == values.end() ? "" : it->second;
    }
    void set(const std::string& key, const std::string& value) override {
        values[key] = value;
        ++writes;
    }
    // Counts as one write however many keys it carries, which lets a test prove that the keys went
    // together. Keys not in the argument keep their old values.
    void setMany(const std::map<std::string, std::string>& many) override {
        for (const auto& [k, v] : many) values[k] = v;
        ++writes;
    }
    std::map<std::string, std::string> values;
    int writes = 0;
};

// Builds the cloud's form of the finished flags: JSON text of an array with one letter for each
// id, "u" for finished and "l" for not. The flag of level id sits at index id - 1, so letters({9})
// has its only "u" at index 8.
std::string letters(std::initializer_list<int> finishedIds) {
    json out = json::array();
    for (int id = 1; id <= kFinishedFlags; ++id)
        out.push_back(std::find(finishedIds.begin(), finishedIds.end(), id) != finishedIds.end() ? "u" : "l");
    return out.dump();
}

// Gives each test an empty storage folder, the small catalogue, a freshly loaded device state and
// an in-memory cloud. A test sets the two sides with deviceAt and cloudAt, runs updateCloud, then
// compares state, cloud and files.
class CloudSync : public ::testing::Test {
protected:
    // Tests that loop over cases call this by hand for each case, on top of the call the framework
    // makes. It must therefore reset everything a case can change: the folder, the state, the
    // cloud's values and its write count.
    void SetUp() override {
        logging::setQuiet(true);
        // The process id and the test's name keep runs that go on at the same time out of each
        // other's folder.
        root = fs::temp_directory_path() / ("morvel-cloud-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        storage = std::make_unique<platform::Storage>(root.string());
        catalogue = smallCatalogue();
        state = SavedState{};
        cloud.values.clear();
        cloud.writes = 0;
        Rng rng(3);
        loadSavedState(*storage, catalogue, rng, state);
    }
    // May run twice in a row after a looping test; removing a folder that is already gone is no
    // error.
    void TearDown() override { fs::remove_all(root); }
    // Built anew for each call, so it is always made from the storage that the latest SetUp
    // opened.
    ProgressContext ctx() { return ProgressContext{*storage, catalogue, service}; }
    // Takes the frontier as a play position but stores it as a level id and lets calcLastLevelAbs
    // work the position out again: position 2 becomes level 1, then lastLevelAbs 2. The finished
    // levels are given as ids, not positions, and flags already set stay set.
    void deviceAt(int frontierPosition, std::initializer_list<int> finishedIds) {
        state.progress.lastLevelRel = catalogue.levelIdAt(frontierPosition);
        calcLastLevelAbs(catalogue, state.progress);
        for (int id : finishedIds) state.progress.finishedLevels[static_cast<size_t>(id - 1)] = true;
    }
    // The cloud keeps the frontier as a play position in decimal text, unlike the device's
    // lastLevelRel, which is a level id. The accessories key is left out unless a list is passed,
    // so most tests run with that key missing.
    void cloudAt(int frontierPosition, std::initializer_list<int> finishedIds, const std::string& bought = "") {
        cloud.values[kCloudFinishedKey] = letters(finishedIds);
        cloud.values[kCloudFrontierKey] = std::to_string(frontierPosition);
        if (!bought.empty()) cloud.values[kCloudAccessoriesKey] = bought;
    }
    // One of the two files is enough to count as written, so a false result proves that neither
    // exists.
    bool progressFilesWritten() const { return storage->exists("flev.json") || storage->exists("qBinNew.json"); }

    fs::path root;
    std::unique_ptr<platform::Storage> storage;
    Catalogue catalogue;
    platform::NullGameService service;
    SavedState state;
    MemoryCloud cloud;
};

// Each case puts the cloud ahead in one respect. The first leaves its frontier at 1, so the
// finished level alone has to bring the offer; the second has no finished level, so the frontier
// alone has to.
TEST_F(CloudSync, ACloudAheadOffersTheImportAndWritesNothingUntilThePlayerAgrees) {
    struct Case {
        const char* why;
        int cloudFrontier;
        std::initializer_list<int> cloudFinished;
    };
    for (const Case& c : {Case{"a level finished only there", 1, {2}}, Case{"a frontier further there", 5, {}}}) {
        SetUp();
        cloudAt(c.cloudFrontier, c.cloudFinished);
        // A copy of the whole map, so an added key would fail the comparison just as a changed
        // value would.
        const auto before = cloud.values;
        CloudSyncResult r = updateCloud(ctx(), cloud, state, false);
        EXPECT_TRUE(r.offerImport) << c.why;
        EXPECT_FALSE(r.changed) << c.why;
        EXPECT_EQ(cloud.values, before) << c.why << ": the cloud keeps what it had";
        EXPECT_FALSE(progressFilesWritten()) << c.why;
        EXPECT_EQ(state.progress.finishedCount(), 0) << c.why;
        TearDown();
    }
}

// The last argument of updateCloud is true here, which stands for the player having agreed. Device
// {9} and cloud {9, 1, 2, 3} join to four levels, and the further frontier wins, 5 over 2. The
// device's accessories keep their place and the cloud's new ones follow in the cloud's order, with
// "ring" not doubled.
TEST_F(CloudSync, LoadProgressMergesFlagsFrontierAndAccessoriesAndWritesBothFiles) {
    deviceAt(2, {9});
    state.unlockedHandAccessoires = {"ring"};
    cloudAt(5, {9, 1, 2, 3}, R"(["watch","ring","glove"])");
    CloudSyncResult r = updateCloud(ctx(), cloud, state, true);
    EXPECT_FALSE(r.offerImport);
    EXPECT_TRUE(r.changed);
    EXPECT_TRUE(r.wroteFiles);
    EXPECT_EQ(state.progress.finishedCount(), 4);
    EXPECT_EQ(state.progress.lastLevelAbs, 5);
    EXPECT_EQ(state.unlockedHandAccessoires, (std::vector<std::string>{"ring", "watch", "glove"}));
    auto flags = storage->readJson("flev.json");
    ASSERT_TRUE(flags && flags->is_array());
    // Index 2 is level 3, since the flags start at id 1.
    EXPECT_TRUE((*flags)[2].get<bool>()) << "level 3 came from the cloud";
    auto decoy = storage->readJson("qBinNew.json");
    ASSERT_TRUE(decoy && decoy->is_array());
    // The slot holds the frontier encoded, and as a level id: position 5 is level 4, so a position
    // stored by mistake would fail here.
    EXPECT_EQ(decodeSlot((*decoy)[kProgressSlot].get<long long>()), catalogue.levelIdAt(5));
    EXPECT_EQ(storage->readJson("unlockedHandAccessoires.json"), json({"ring", "watch", "glove"}));
    EXPECT_EQ(cloud.values[kCloudFinishedKey], letters({9, 1, 2, 3})) << "the cloud holds the union";
    EXPECT_EQ(cloud.values[kCloudFrontierKey], "5");
    EXPECT_EQ(cloud.writes, 1) << "the three keys go in one write";
}

// The cloud holds nothing the device lacks: its only finished level, 9, is finished here too, and
// its frontier 2 is behind 5. Both values are then replaced without asking.
TEST_F(CloudSync, ADeviceAheadOverwritesTheCloudWithoutAnOffer) {
    deviceAt(5, {9, 1, 2});
    cloudAt(2, {9});
    CloudSyncResult r = updateCloud(ctx(), cloud, state, false);
    EXPECT_FALSE(r.offerImport);
    EXPECT_FALSE(r.changed);
    EXPECT_FALSE(progressFilesWritten()) << "nothing came from the cloud, so the files stay";
    EXPECT_EQ(cloud.values[kCloudFinishedKey], letters({9, 1, 2}));
    EXPECT_EQ(cloud.values[kCloudFrontierKey], "5");
}

TEST_F(CloudSync, AccessoriesBoughtElsewhereNeverVanishFromTheCloud) {
    // The device is level with the cloud and lacks a bought accessory: no offer (accessories
    // never bring one), and the cloud keeps the name instead of losing it.
    deviceAt(3, {9});
    state.unlockedHandAccessoires = {"ring"};
    // Flags and frontier match the device's exactly, so the accessory is the only difference and
    // nothing else could cause an offer.
    cloudAt(3, {9}, R"(["crown"])");
    CloudSyncResult r = updateCloud(ctx(), cloud, state, false);
    EXPECT_FALSE(r.offerImport);
    EXPECT_EQ(state.unlockedHandAccessoires, (std::vector<std::string>{"ring"})) << "only an import adds to the device";
    // The union is written to the cloud even without an import, the device's names first.
    EXPECT_EQ(json::parse(cloud.values[kCloudAccessoriesKey]), json({"ring", "crown"}));
}

// The same import as in the merge test, but after fakeReset: changed is true while wroteFiles is
// false, so the two results must not be taken for one another.
TEST_F(CloudSync, AfterAFakeResetAnImportChangesMemoryButNoProgressFile) {
    fakeReset(ctx(), state);
    cloudAt(4, {9, 1});
    CloudSyncResult r = updateCloud(ctx(), cloud, state, true);
    EXPECT_TRUE(r.changed);
    EXPECT_FALSE(r.wroteFiles);
    EXPECT_EQ(state.progress.finishedCount(), 2);
    EXPECT_EQ(state.progress.lastLevelAbs, 4);
    EXPECT_FALSE(progressFilesWritten());
}

// A value that can't be read must neither bring an offer nor move the device's frontier from 2.
// The wrong types are valid JSON of another shape: an object for the flags, a quoted frontier and
// a number for the accessories. The last case is a readable value that is simply behind.
TEST_F(CloudSync, DamagedOrMissingCloudValuesAreIgnoredAndTheDeviceWritesItsOwn) {
    struct Case {
        const char* why;
        std::map<std::string, std::string> values;
    };
    for (const Case& c : {Case{"empty cloud", {}},
                          Case{"not JSON", {{kCloudFinishedKey, "{u,u"}, {kCloudFrontierKey, "far"}}},
                          Case{"wrong types", {{kCloudFinishedKey, R"({"1":"u"})"}, {kCloudFrontierKey, R"("9")"},
                                               {kCloudAccessoriesKey, "17"}}},
                          Case{"a frontier behind the device's", {{kCloudFrontierKey, "1"}}}}) {
        SetUp();
        deviceAt(2, {9});
        // Replaces the whole map, so keys a case doesn't name are really missing.
        cloud.values = c.values;
        CloudSyncResult r = updateCloud(ctx(), cloud, state, false);
        EXPECT_FALSE(r.offerImport) << c.why;
        EXPECT_EQ(state.progress.lastLevelAbs, 2) << c.why;
        EXPECT_EQ(cloud.values[kCloudFinishedKey], letters({9})) << c.why;
        TearDown();
    }
}

// The small catalogue has nine positions, so 40 names no level. The import still reports a change,
// but the frontier stays at 2.
TEST_F(CloudSync, AnImportedFrontierOutsideThePlayOrderKeepsTheDevicesOwn) {
    deviceAt(2, {});
    cloudAt(40, {});
    CloudSyncResult r = updateCloud(ctx(), cloud, state, true);
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(state.progress.lastLevelAbs, 2);
}

TEST_F(CloudSync, NoCloudNoSync) {
    platform::NullCloudStore none;
    none.set(kCloudFrontierKey, "9");
    CloudSyncResult r = updateCloud(ctx(), none, state, false);
    EXPECT_TRUE(r.disabled);
    EXPECT_FALSE(r.offerImport);
    // This key was never set by the test, so a value here could only have come from updateCloud.
    EXPECT_EQ(none.get(kCloudFinishedKey), "");
}

// A finished level counts only if its position is at or before the frontier. With frontier 4,
// levels 9 and 1 (positions 1 and 2) count, while 4 and 5 (positions 5 and 6) don't, which gives
// 2. With frontier 1 only level 9 could count, and it isn't finished, so the score is 0.
TEST_F(CloudSync, TheScoreCountsOnlyLevelsUpToTheFrontier) {
    struct Case {
        int frontier;
        std::initializer_list<int> finishedIds;
        int score;
    };
    // Positions: 1 = 9, 2 = 1, 3 = 2, 4 = 3, 5 = 4, 6 = 5.
    for (const Case& c : {Case{4, {9, 1, 2, 3}, 4}, Case{4, {9, 1, 4, 5}, 2}, Case{1, {1, 2, 3}, 0},
                          Case{6, {9, 1, 2, 3, 4, 5}, 6}}) {
        SavedState s;
        s.progress.lastLevelRel = catalogue.levelIdAt(c.frontier);
        calcLastLevelAbs(catalogue, s.progress);
        for (int id : c.finishedIds) s.progress.finishedLevels[static_cast<size_t>(id - 1)] = true;
        EXPECT_EQ(highScore(catalogue, s.progress), c.score) << "frontier " << c.frontier;
        // A new board for each case, so lastScore can't be left over from the case before.
        platform::NullGameService board;
        uploadHighScore(ProgressContext{*storage, catalogue, board}, s);
        EXPECT_EQ(board.record().lastScore, c.score);
    }
}

}  // namespace
