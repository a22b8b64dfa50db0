// The buzzer's fake reset and the cloud in one run of the game: an import afterwards still
// changes what the game holds, but no progress file is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/log.h"
#include "game/game.h"
#include "game/startup/cloud_sync.h"

namespace fs = std::filesystem;
using namespace morvel;
using namespace morvel::game;

namespace {

// Plays one scripted run: a cloud folder ahead of an empty data folder, a fake reset, then the
// import accepted through the alert. Memory and the files on disk are checked apart, because the
// reset must stop the writing and not the import.
TEST(CloudAfterFakeReset, AnImportChangesMemoryAndNoProgressFile) {
    logging::setQuiet(true);
    const fs::path root = fs::temp_directory_path() / ("morvel-cloud-reset-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "cloud");
    nlohmann::json letters = nlohmann::json::array();
    for (int id = 1; id <= kFinishedFlags; ++id) letters.push_back(id == 1 || id == 2 || id == 9 ? "u" : "l");
    // The flag list is stored as JSON text inside a JSON string, hence the inner dump. The
    // temporary stream closes at the end of the statement, so the file is complete before the game
    // reads it.
    std::ofstream(root / "cloud" / "cloud.json")
        << nlohmann::json({{kCloudFinishedKey, letters.dump()}, {kCloudFrontierKey, "4"}}).dump();

    GameOptions opt;
    opt.device = *platform::profileByName("desktop");
    opt.device.locale = "en-US";
    opt.bundleDir = MORVEL_BUNDLE_DIR;
    opt.dataRoot = (root / "data").string();
    opt.seed = 5;
    opt.services.desktop = true;
    opt.services.cloudDir = (root / "cloud").string();
    {
        // The inner scope destroys the game before its folder is deleted below.
        Game game(opt, nullptr);
        ASSERT_TRUE(game.startUp());
        GameContext& ctx = game.context();
        game.fakeReset();
        // A frame is 1/60 s, so 300 frames make 5000 ms and the 301st steps past the moment the
        // offer is due.
        for (int i = 0; i < 301; ++i) game.frame();
        ASSERT_TRUE(ctx.alerts.current()) << "the offer 5000 ms after start";
        EXPECT_EQ(ctx.alerts.current()->title, "Import iCloud?");
        ASSERT_TRUE(ctx.alerts.answer(1));
        game.frame();
        EXPECT_EQ(ctx.saved.progress.finishedCount(), 3) << "memory took the cloud's levels";
        EXPECT_EQ(ctx.saved.progress.lastLevelAbs, 4);
        EXPECT_FALSE(ctx.storage.exists("flev.json"));
        EXPECT_FALSE(ctx.storage.exists("qBinNew.json"));
        EXPECT_TRUE(ctx.storage.exists("didReset.json"));
    }
    fs::remove_all(root);
}

}  // namespace
