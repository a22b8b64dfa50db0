// The player model plays as its description says: every delay within its range and its
// jitter, a flip only after a landing; the win rate's sample is as large as its precision
// needs; and the report's curve figures are the textbook ones.
#include <gtest/gtest.h>

#include <cmath>

#include "base/log.h"
#include "solver/player_model.h"
#include "solver/report.h"

namespace morvel::solver {
namespace {

constexpr double kFrameMs = 1000.0 / 60;

/// Frames a delay of [low, high] ms, off by ±jitter, may take (a frame of rounding either way).
void expectDelay(int frames, double lowMs, double highMs, double jitterMs, const char* what, uint64_t seed) {
    EXPECT_GE(frames, std::max(1.0, std::floor((lowMs - jitterMs) / kFrameMs))) << what << ", seed " << seed;
    EXPECT_LE(frames, std::ceil((highMs + jitterMs) / kFrameMs)) << what << ", seed " << seed;
}

TEST(PlayerModel, EveryActionComesWithinItsRangeAfterWhatPromptedIt) {
    logging::setQuiet(true);
    RunSettings run;
    run.bundleDir = MORVEL_BUNDLE_DIR;
    PlayerModel m;
    struct Case {
        int position;
        uint64_t seed;
    };
    // The pancake and the bathtub (a wide target), each by a few players.
    for (Case c : {Case{1, 1}, Case{1, 2}, Case{1, 3}, Case{8, 4}, Case{8, 5}, Case{8, 6}}) {
        PlayerAttempt a = playAsPlayer(run, c.position, m, c.seed);
        ASSERT_FALSE(a.taps.empty());
        EXPECT_EQ(a.taps.front().first, a.cardTapFrame);
        expectDelay(a.cardTapFrame, m.readMinMs, m.readMaxMs, m.jitterMs, "reading the card", c.seed);
        ASSERT_GT(a.arrivalFrame, a.cardTapFrame) << "the hand comes after the card";
        ASSERT_GT(a.releaseFrame, 0) << "the strip was let go, seed " << c.seed;
        expectDelay(a.releaseFrame - a.arrivalFrame, m.releaseMinMs, m.releaseMaxMs, m.jitterMs, "the release", c.seed);
        for (auto [down, up] : a.taps) expectDelay(up - down, m.holdMinMs, m.holdMaxMs, 0, "a hold", c.seed);
        EXPECT_FALSE(a.landingFrames.empty()) << "a released strip falls into the pan first, seed " << c.seed;
        // Every tap after the release answers a landing, the one just before it.
        size_t landing = 0;
        for (auto [down, up] : a.taps) {
            if (down <= a.releaseFrame) continue;
            ASSERT_LT(landing, a.landingFrames.size()) << "a flip without a landing, seed " << c.seed;
            expectDelay(down - a.landingFrames[landing], m.reactMinMs, m.reactMaxMs, m.jitterMs, "a flip", c.seed);
            ++landing;
        }
        EXPECT_TRUE(a.result.won || a.missed || a.result.frames == m.maxFrames) << "the attempt ended for a reason";
    }
}

TEST(PlayerModel, ASampleIsAsLargeAsItsPrecisionNeeds) {
    struct Case {
        double precision;
        int worst;
    };
    // 1.96² · ¼ / precision², rounded up.
    for (Case c : {Case{0.02, 2401}, Case{0.03, 1068}, Case{0.05, 385}}) EXPECT_EQ(worstCaseStrips(c.precision), c.worst);
    struct Interval {
        int wins, n;
        double halfWidth;
    };
    // Wilson intervals: a rate of a half, a small rate, and no win at all (its upper end 3.7 %).
    for (Interval c : {Interval{1200, 2400, 0.019988}, Interval{10, 100, 0.059569}, Interval{0, 100, 0.018497}})
        EXPECT_NEAR(wilsonHalfWidth(c.wins, c.n), c.halfWidth, 1e-5) << c.wins << " of " << c.n;
}

TEST(Report, RankCorrelationOfTextbookPairs) {
    struct Case {
        const char* label;
        std::vector<std::pair<double, double>> pairs;
        double rho;
    };
    const Case cases[] = {
        {"falling", {{1, 0.5}, {2, 0.4}, {3, 0.3}, {4, 0.1}}, -1},
        {"rising, not linearly", {{1, 0.01}, {2, 0.02}, {3, 0.5}, {4, 0.9}}, 1},
        {"one swap of five", {{1, 5}, {2, 4}, {3, 2}, {4, 3}, {5, 1}}, -0.9},
        {"ties share their rank", {{1, 0}, {2, 0}, {3, 1}, {4, 1}}, 0.894427},
        {"a flat curve", {{1, 0.2}, {2, 0.2}, {3, 0.2}}, 0},
        {"one level", {{1, 0.2}}, 0},
    };
    for (const auto& c : cases) EXPECT_NEAR(rankCorrelation(c.pairs), c.rho, 1e-6) << c.label;
}

TEST(Report, BandsCoverThePlayOrderAndTakeTheirMedians) {
    std::vector<std::pair<int, double>> rates;
    for (int p = 1; p <= 130; ++p) rates.push_back({p, p <= 5 ? 0.1 * p : p <= 30 ? 0.2 : 0.05});
    rates.erase(rates.begin() + 9);  // position 10 not measured (waiting for a feature)
    auto bands = positionBands(rates, 130);
    ASSERT_EQ(bands.size(), 5u);
    struct Want {
        int from, to, levels;
        double median;
    };
    const Want want[] = {{1, 5, 5, 0.3}, {6, 30, 24, 0.2}, {31, 60, 30, 0.05}, {61, 120, 60, 0.05}, {121, 130, 10, 0.05}};
    for (size_t i = 0; i < bands.size(); ++i) {
        EXPECT_EQ(bands[i].from, want[i].from) << i;
        EXPECT_EQ(bands[i].to, want[i].to) << i;
        EXPECT_EQ(bands[i].levels, want[i].levels) << i;
        EXPECT_NEAR(bands[i].median, want[i].median, 1e-12) << i;
    }
    EXPECT_DOUBLE_EQ(median({0.4, 0.1, 0.3, 0.2}), 0.25) << "an even count takes the middle two";
}

TEST(Report, AClassMeasuredAnewKeepsTheOtherClassesParts) {
    nlohmann::json player = {{"description", "a player"}};
    LevelOutcome o;
    o.position = 1, o.levelId = 9, o.name = "Pancake", o.status = "solved", o.strips = 100, o.wins = 30,
    o.difficulty = 0.3;
    auto report = mergeReport(nlohmann::json{{"summary", "an old report"}}, "desktop",
                              deviceReport("desktop", {o}, 1, "desktop's run"), player);
    o.wins = 10, o.difficulty = 0.1;
    report = mergeReport(report, "ipad", deviceReport("ipad", {o}, 1, "ipad's run"), player);
    o.wins = 20, o.difficulty = 0.2;
    report = mergeReport(report, "ipad", deviceReport("ipad", {o}, 1, "ipad again"), player);
    EXPECT_FALSE(report.contains("summary")) << "a report of the old shape is replaced";
    EXPECT_EQ(report["devices"]["desktop"]["levels"][0]["winRate"], 0.3);
    EXPECT_EQ(report["devices"]["ipad"]["levels"][0]["winRate"], 0.2);
    std::string md = reportMarkdown(report);
    EXPECT_NE(md.find("| 1 | 9 | Pancake | 30.0 % ± "), std::string::npos) << md;
    EXPECT_NE(md.find("ipad again"), std::string::npos) << md;
}

}  // namespace
}  // namespace morvel::solver
