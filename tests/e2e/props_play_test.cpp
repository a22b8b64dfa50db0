// Props met as a player meets them: the stored winning replay of the glue level, played by
// the real game with dumps along the way.
#include "game_runner.h"

#include <fstream>
#include <map>
#include <sstream>

namespace morvel::e2e {
namespace {

using PropsPlay = GameRun;

std::string readText(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

nlohmann::json readJson(const fs::path& p) {
    std::ifstream in(p);
    return nlohmann::json::parse(in, nullptr, false);
}

TEST_F(PropsPlay, AStripWithGluedEndsWinsAndItsGluedSegmentsNeverMove) {
    // The honey pot's replay ends on the victory; dumps every ten frames follow the strip.
    std::string solution = readText(fs::path(MORVEL_SOURCE_DIR) / "levels/solutions/31.txt");
    ASSERT_FALSE(solution.empty());
    std::string script = solution.substr(0, solution.find("\n") + 1);
    for (int f = 100; f <= 230; f += 10) script += std::to_string(f) + " dump " + (root / (std::to_string(f) + ".json")).string() + "\n";
    script += solution.substr(solution.find("\n") + 1);
    auto end = run(script);
    ASSERT_FALSE(end.is_null()) << output;
    EXPECT_EQ(end["gameState"], "victory") << "the glued strip still wins";
    ASSERT_TRUE(end["props"]["glue"]["gluedSegments"].is_array());
    std::vector<int> glued = end["props"]["glue"]["gluedSegments"];
    ASSERT_FALSE(glued.empty()) << "the strip landed on the glue";
    bool anEnd = false;
    for (int s : glued) anEnd = anEnd || s == 1 || s == 8;
    EXPECT_TRUE(anEnd) << "an end of the strip is glued";

    // From the dump where a segment first shows as glued, it stays where it stuck.
    std::map<int, nlohmann::json> stuckAt;
    for (int f = 100; f <= 230; f += 10) {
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

}  // namespace
}  // namespace morvel::e2e
