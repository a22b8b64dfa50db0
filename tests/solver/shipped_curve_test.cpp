// The shipped difficulty curve, as levels/report.json measured it: every regular level was
// measured where today's play order puts it, and each plays at least its band's floor on
// every device class (a third of the strips at first, then 12 % up to position 30, then the
// walls' line), unless it is one of the deliberate walls below.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "solver/player_model.h"

namespace morvel::solver {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = MORVEL_SOURCE_DIR;

/// The levels meant to be walls, by level id, and why each stays one.
const std::map<int, std::string> kWalls = {
    {58, "Tower: its pointed top holds a strip only on the small deck"},
    {188, "Rocket: weightless around the rocket, the strip has to come to rest by itself"},
    {254, "Test-Tube: a narrow upright tube, a strip balances only across its mouth"},
    {310, "Mouse-Cursor: the object only comes where the player touches"},
};

nlohmann::json readJson(const fs::path& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in, nullptr, false);
}

class ShippedCurve : public ::testing::Test {
protected:
    void SetUp() override {
        report = readJson(kSource / "levels" / "report.json");
        ASSERT_TRUE(report.is_object() && report.contains("devices")) << "levels/report.json";
        auto order = readJson(kSource / "data" / "catalogue" / "play_order.json");
        ASSERT_TRUE(order.is_object() && order["levelOrder"].is_array()) << "play_order.json";
        playOrder = order["levelOrder"].get<std::vector<int>>();
    }
    nlohmann::json report;
    std::vector<int> playOrder;  ///< the regular levels' ids, position 1 first
};

TEST_F(ShippedCurve, EveryRegularLevelWasMeasuredWhereThePlayOrderPutsIt) {
    for (const auto& [device, part] : report["devices"].items()) {
        std::map<int, int> measured;  // position → level id
        for (const auto& l : part["levels"]) measured[l["position"].get<int>()] = l["levelId"].get<int>();
        for (size_t i = 0; i < playOrder.size(); ++i) {
            const int position = static_cast<int>(i) + 1;
            ASSERT_TRUE(measured.count(position)) << device << " has no level at " << position;
            EXPECT_EQ(measured[position], playOrder[i]) << device << " measured another level at " << position;
        }
    }
}

TEST_F(ShippedCurve, EveryRegularLevelPlaysAtLeastItsBandsFloorUnlessItIsAWall) {
    const int regular = static_cast<int>(playOrder.size());
    for (const auto& [device, part] : report["devices"].items()) {
        for (const auto& l : part["levels"]) {
            const int position = l["position"].get<int>(), id = l["levelId"].get<int>();
            const auto lines = judgedLines(position, regular);
            if (lines.empty() || kWalls.count(id)) continue;
            ASSERT_TRUE(l["winRate"].is_number()) << device << " #" << position << " unmeasured";
            const double rate = l["winRate"].get<double>(), floor = lines.front();
            EXPECT_GE(rate, floor) << device << " #" << position << " " << l["name"].get<std::string>() << " at "
                                   << 100 * rate << " % over " << l["strips"] << " strips, under "
                                   << 100 * floor << " %";
        }
    }
}

}  // namespace
}  // namespace morvel::solver
