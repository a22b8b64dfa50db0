// Props met as a player meets them: a strip dropped flat onto the glue level, played by the
// real game with dumps along the way.
#include "game_runner.h"

#include <algorithm>
#include <fstream>
#include <map>

namespace morvel::e2e {
namespace {

using PropsPlay = GameRun;

/// The honey pot (position 30, seed 1): the strip dropped flat a little left of the pot's
/// middle lands both its ends on the glue and wins; the victory photograph is up by frame 190.
const std::string kGluedDrop = "10 down 192 300\n11 up\n120 fling 275 250 0 0\n";

nlohmann::json readJson(const fs::path& p) {
    std::ifstream in(p);
    return nlohmann::json::parse(in, nullptr, false);
}

TEST_F(PropsPlay, AStripWithGluedEndsWinsAndItsGluedSegmentsNeverMove) {
    // Dumps every ten frames follow the strip.
    std::string script = "start 30 seed 1\n" + kGluedDrop;
    for (int f = 130; f <= 180; f += 10) script += std::to_string(f) + " dump " + (root / (std::to_string(f) + ".json")).string() + "\n";
    script += "200 end\n";
    auto end = run(script);
    ASSERT_FALSE(end.is_null()) << output;
    EXPECT_EQ(end["gameState"], "victory") << "the glued strip still wins";
    ASSERT_TRUE(end["props"]["glue"]["gluedSegments"].is_array());
    std::vector<int> glued = end["props"]["glue"]["gluedSegments"];
    ASSERT_FALSE(glued.empty()) << "the strip landed on the glue";
    std::vector<int> once = glued;
    std::sort(once.begin(), once.end());
    EXPECT_EQ(std::unique(once.begin(), once.end()), once.end()) << "a segment sticks once, however many edges it touched";
    EXPECT_NE(std::find(glued.begin(), glued.end(), 1), glued.end()) << "the left end is glued";
    EXPECT_NE(std::find(glued.begin(), glued.end(), 8), glued.end()) << "the right end is glued";

    // From the dump where a segment first shows as glued, it stays where it stuck.
    std::map<int, nlohmann::json> stuckAt;
    for (int f = 130; f <= 180; f += 10) {
        auto d = readJson(root / (std::to_string(f) + ".json"));
        ASSERT_FALSE(d.is_null()) << f;
        for (int s : d["props"]["glue"]["gluedSegments"]) {
            const auto& seg = d["strip"][s - 1];
            if (!stuckAt.count(s)) {
                stuckAt[s] = seg;
                continue;
            }
            EXPECT_EQ(seg["x"], stuckAt[s]["x"]) << "segment " << s << " at frame " << f;
            EXPECT_EQ(seg["y"], stuckAt[s]["y"]) << "segment " << s << " at frame " << f;
            EXPECT_EQ(seg["angle"], stuckAt[s]["angle"]) << "segment " << s << " at frame " << f;
        }
    }
    EXPECT_FALSE(stuckAt.empty()) << "a dump saw the glue hold";
    EXPECT_NE(output.find("VICTORY"), std::string::npos);
}

TEST_F(PropsPlay, ACoinLevelStaysWithinThePhonesTextureBudget) {
    // The coins' sheet is drawn small: every screen takes its plain file, which leaves the coin
    // levels (positions 124 and 128) within 96 MB of resident pictures on the sharpest screens.
    constexpr double kBudget = 96.0 * 1024 * 1024;
    for (const char* device : {"iphone", "ipad-pro", "desktop"})
        for (int position : {124, 128}) {
            auto d = run("start " + std::to_string(position) + " seed 1\n10 down 192 300\n11 up\n",
                         std::string("--frames 60 --device ") + device);
            ASSERT_FALSE(d.is_null()) << output;
            ASSERT_FALSE(d["props"]["coins"].empty()) << device << " " << position;
            EXPECT_LE(d["textureBytes"].get<double>(), kBudget) << device << " at position " << position;
        }
}

}  // namespace
}  // namespace morvel::e2e
