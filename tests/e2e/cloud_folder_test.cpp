// Two machines sharing one cloud folder (two data folders, one --cloud-dir): the import
// offer 5000 ms after start on the one behind, "Load progress" and "Ignore", and a machine
// ahead of the cloud overwriting it.
#include "menu_run.h"

namespace morvel::e2e {
namespace {

class CloudFolder : public PauseMenu {
protected:
    fs::path cloudDir() const { return root / "cloud"; }
    fs::path second() const { return root / "second"; }
    std::string cloudOption() const { return "--cloud-dir '" + cloudDir().string() + "'"; }
    nlohmann::json cloudFile() const {
        std::ifstream in(cloudDir() / "cloud.json");
        return nlohmann::json::parse(in, nullptr, false);
    }
    /// Runs on the first machine (the fixture's data folder) or the second.
    nlohmann::json runOn(bool onSecond, const std::string& script) {
        dataFolder = onSecond ? second() : fs::path();
        fs::create_directories(second() / "documents");
        auto d = run(script, cloudOption());
        dataFolder.clear();
        return d;
    }
    nlohmann::json secondDocument(const std::string& name) const {
        std::ifstream in(second() / "documents" / name);
        return nlohmann::json::parse(in, nullptr, false);
    }
    /// The first machine: frontier at position 6, positions 1 … 4 finished, a ring bought;
    /// a run past the sync puts that in the cloud.
    void firstMachinePlays() {
        writeProgress(6, {1, 2, 3, 4});
        writeDocument("unlockedHandAccessoires.json", R"(["ring"])");
        ASSERT_TRUE(runOn(false, "320 end\n").is_object()) << output;
        auto cloud = cloudFile();
        ASSERT_TRUE(cloud.is_object()) << "no cloud file after the first machine's run";
        EXPECT_EQ(cloud["saveLastLevel"], "6");
    }
};

TEST_F(CloudFolder, LoadProgressOnTheSecondMachineMergesAndWritesBothFiles) {
    firstMachinePlays();
    std::ofstream(second() / "documents" / "unlockedHandAccessoires.json") << R"(["glove"])";
    auto d = runOn(true, dumpAt(299, "before") + dumpAt(301, "offer") + "305 alert 1\n" + dumpAt(310, "loaded") + "320 end\n");
    ASSERT_TRUE(d.is_object()) << output;
    EXPECT_TRUE(dumped("before")["alert"].is_null()) << "no offer before 5000 ms";
    auto offer = dumped("offer");
    ASSERT_TRUE(offer["alert"].is_object());
    EXPECT_EQ(offer["alert"]["title"], "Import iCloud?");
    EXPECT_EQ(offer["alert"]["buttons"], nlohmann::json({"Load progress", "Ignore"}));

    auto loaded = dumped("loaded");
    EXPECT_EQ(loaded["finishedLevels"], nlohmann::json({1, 2, 3, 9}));
    EXPECT_EQ(loaded["lastLevelAbs"], 6);
    EXPECT_EQ(loaded["gameServiceViews"]["cloudIcon"], true);
    auto flags = secondDocument("flev.json");
    ASSERT_TRUE(flags.is_array());
    for (int id : {9, 1, 2, 3}) EXPECT_TRUE(flags[static_cast<size_t>(id - 1)].get<bool>()) << id;
    auto decoy = secondDocument("qBinNew.json");
    ASSERT_TRUE(decoy.is_array());
    EXPECT_EQ(decoy[427], (idAt(6) + 13) * 5);
    EXPECT_EQ(secondDocument("unlockedHandAccessoires.json"), nlohmann::json({"glove", "ring"}));
    EXPECT_EQ(nlohmann::json::parse(cloudFile()["saveUnlockedHandAccessoires"].get<std::string>()),
              nlohmann::json({"glove", "ring"}));

    // The next launch of the second machine has it all: no offer again.
    auto again = runOn(true, dumpAt(305, "again") + "310 end\n");
    EXPECT_TRUE(dumped("again")["alert"].is_null());
    EXPECT_EQ(dumped("again")["lastLevelAbs"], 6);
}

TEST_F(CloudFolder, IgnoreAsksToSwitchTheCloudOffAndLeavesEverything) {
    firstMachinePlays();
    const auto before = cloudFile();
    auto d = runOn(true, "305 alert 2\n" + dumpAt(310, "second") + "320 end\n");
    ASSERT_TRUE(d.is_object()) << output;
    auto second = dumped("second");
    ASSERT_TRUE(second["alert"].is_object());
    EXPECT_EQ(second["alert"]["title"], "Disable iCloud?");
    EXPECT_NE(second["alert"]["message"].get<std::string>().find(second["device"]["model"].get<std::string>()),
              std::string::npos);
    EXPECT_EQ(second["alert"]["buttons"], nlohmann::json({"Okay"}));
    EXPECT_EQ(second["finishedCount"], 0);
    EXPECT_EQ(cloudFile(), before) << "a machine behind never writes its own progress over the cloud's";
}

TEST_F(CloudFolder, AMachineAheadOverwritesTheCloudWithoutAnOffer) {
    // The second machine played a little first; the first is far ahead.
    writeProgress(6, {1, 2, 3, 4});
    fs::create_directories(cloudDir());
    std::ofstream(cloudDir() / "cloud.json") << R"({"saveLastLevel": "2", "saveDataText": "[\"l\"]"})";
    auto d = runOn(false, dumpAt(305, "ahead") + "320 end\n");
    ASSERT_TRUE(d.is_object()) << output;
    EXPECT_TRUE(dumped("ahead")["alert"].is_null());
    auto cloud = cloudFile();
    EXPECT_EQ(cloud["saveLastLevel"], "6");
    auto letters = nlohmann::json::parse(cloud["saveDataText"].get<std::string>());
    ASSERT_EQ(letters.size(), 1000u);
    EXPECT_EQ(letters[idAt(4) - 1], "u");
    EXPECT_EQ(letters[idAt(5) - 1], "l");
}

}  // namespace
}  // namespace morvel::e2e
