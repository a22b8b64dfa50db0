// The README's difficulty chart: every measured level is a dot where its position and win
// rate put it, each class's band medians a step line; the table gives the same medians.
#include <gtest/gtest.h>

#include <iomanip>
#include <regex>
#include <sstream>

#include "curve/curve_svg.h"

namespace morvel::curve {
namespace {

nlohmann::json level(int position, nlohmann::json rate) { return {{"position", position}, {"winRate", rate}}; }

nlohmann::json band(int from, int to, int levels, double median) {
    return {{"from", from}, {"to", to}, {"levels", levels}, {"median", median}};
}

/// Two classes over a play order of 11: the tablet has not measured level 3.
nlohmann::json fixture() {
    return {{"devices",
             {{"desktop",
               {{"rankCorrelation", -0.5},
                {"levels", {level(1, 0.5), level(3, 0.0), level(11, 0.1)}},
                {"bands", {band(1, 5, 2, 0.25), band(6, 11, 1, 0.1)}}}},
              {"ipad <tall>",
               {{"rankCorrelation", 0.25},
                {"levels", {level(1, 0.2), level(3, nullptr), level(11, 0.05)}},
                {"bands", {band(1, 5, 1, 0.2), band(6, 11, 0, 0)}}}}}}};
}

TEST(Curve, EveryMeasuredLevelIsADotWhereItsPositionAndRatePutIt) {
    const std::string svg = curveSvg(fixture());
    ChartFrame f;
    f.positions = 11;
    f.maxRate = 0.6;  // the largest rate, 50 %, rounded up to the next 10 %
    EXPECT_DOUBLE_EQ(f.x(1), f.left);
    EXPECT_DOUBLE_EQ(f.x(11), f.right);
    EXPECT_DOUBLE_EQ(f.y(0), f.bottom);
    EXPECT_DOUBLE_EQ(f.y(0.6), f.top);
    auto dot = [&](int position, double rate) {
        std::ostringstream s;
        s << std::fixed << std::setprecision(1) << "<circle cx=\"" << f.x(position) << "\" cy=\"" << f.y(rate) << "\"";
        return s.str();
    };
    struct Dot {
        int position;
        double rate;
    };
    for (Dot d : {Dot{1, 0.5}, Dot{3, 0.0}, Dot{11, 0.1}, Dot{1, 0.2}, Dot{11, 0.05}})
        EXPECT_NE(svg.find(dot(d.position, d.rate)), std::string::npos) << d.position << " at " << d.rate << "\n" << svg;
    const std::regex circle("<circle ");
    EXPECT_EQ(std::distance(std::sregex_iterator(svg.begin(), svg.end(), circle), std::sregex_iterator()), 5)
        << "an unmeasured level is no dot at 0 %";
    EXPECT_NE(svg.find("data-device=\"ipad &lt;tall&gt;\""), std::string::npos) << "a name is escaped";
    EXPECT_NE(svg.find("rank correlation -0.50"), std::string::npos);
}

TEST(Curve, TheTableGivesTheMediansPerBandAndLeavesAnEmptyBandBlank) {
    const std::string table = curveTable(fixture());
    EXPECT_NE(table.find("| positions | desktop | ipad <tall> |"), std::string::npos) << table;
    EXPECT_NE(table.find("| 1–5 | 25.0 % | 20.0 % |"), std::string::npos) << table;
    EXPECT_NE(table.find("| 6–11 | 10.0 % | — |"), std::string::npos) << table;
    EXPECT_NE(table.find("| rank correlation | -0.50 | 0.25 |"), std::string::npos) << table;
}

}  // namespace
}  // namespace morvel::curve
