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

// The length of one frame at 60 frames a second, about 16.7 ms, used to turn the model's
// millisecond ranges into frame counts.
constexpr double kFrameMs = 1000.0 / 60;

/// Frames a delay of [low, high] ms, off by ±jitter, may take (a frame of rounding either way).
void expectDelay(int frames, double lowMs, double highMs, double jitterMs, const char* what, uint64_t seed) {
    // Rounding outwards allows for frame steps: a delay of 200 to 300 ms with 20 ms of jitter may
    // take 10 to 20 frames. The lower bound never falls below 1, so an answer in the same frame as
    // its prompt fails even when the range would allow it.
    EXPECT_GE(frames, std::max(1.0, std::floor((lowMs - jitterMs) / kFrameMs))) << what << ", seed " << seed;
    EXPECT_LE(frames, std::ceil((highMs + jitterMs) / kFrameMs)) << what << ", seed " << seed;
}

TEST(PlayerModel, EveryActionComesWithinItsRangeAfterWhatPromptedIt) {
    logging::setQuiet(true);
    RunSettings run;
    // The attempts are played on the real level bundle, whose directory is fixed when the test is
    // built.
    run.bundleDir = MORVEL_BUNDLE_DIR;
    PlayerModel m;
    struct Case {
        int position;
        uint64_t seed;
    };
    // The pancake and the bathtub (a wide target), each by a few players.
    for (Case c : {Case{1, 1}, Case{1, 2}, Case{1, 3}, Case{8, 4}, Case{8, 5}, Case{8, 6}}) {
        // The seed tells the attempts at one position apart and is repeated in the messages, so a
        // failing attempt can be played again.
        PlayerAttempt a = playAsPlayer(run, c.position, m, c.seed);
        ASSERT_FALSE(a.taps.empty());
        // The first tap of an attempt is the one that dismisses the card. Its delay is counted
        // from frame 0.
        EXPECT_EQ(a.taps.front().first, a.cardTapFrame);
        expectDelay(a.cardTapFrame, m.readMinMs, m.readMaxMs, m.jitterMs, "reading the card", c.seed);
        ASSERT_GT(a.arrivalFrame, a.cardTapFrame) << "the hand comes after the card";
        ASSERT_GT(a.releaseFrame, 0) << "the strip was let go, seed " << c.seed;
        expectDelay(a.releaseFrame - a.arrivalFrame, m.releaseMinMs, m.releaseMaxMs, m.jitterMs, "the release", c.seed);
        // Holds are checked with no jitter: they must stay within their own range, apart from
        // frame rounding.
        for (auto [down, up] : a.taps) expectDelay(up - down, m.holdMinMs, m.holdMaxMs, 0, "a hold", c.seed);
        EXPECT_FALSE(a.landingFrames.empty()) << "a released strip falls into the pan first, seed " << c.seed;
        // Every tap after the release answers a landing, the one just before it.
        size_t landing = 0;
        for (auto [down, up] : a.taps) {
            // The card tap and anything else up to the release answers no landing, so it must not
            // use one up.
            if (down <= a.releaseFrame) continue;
            ASSERT_LT(landing, a.landingFrames.size()) << "a flip without a landing, seed " << c.seed;
            // Flips and landings are paired in order, one to one, so a skipped landing would shift
            // the pairs after it and show up as a delay out of range. Landings left over at the
            // end are allowed.
            expectDelay(down - a.landingFrames[landing], m.reactMinMs, m.reactMaxMs, m.jitterMs, "a flip", c.seed);
            ++landing;
        }
        // An attempt may end by winning, by a miss or by reaching the frame limit; stopping for
        // another reason fails.
        EXPECT_TRUE(a.result.won || a.missed || a.result.frames == m.maxFrames) << "the attempt ended for a reason";
    }
}

TEST(PlayerModel, ASampleIsAsLargeAsItsPrecisionNeeds) {
    // At a precision of 0.03 the quotient is 1067.1, so 1068 strips are needed. At 0.02 it is
    // exactly 2401, where a tiny floating-point excess before rounding up would give 2402.
    struct Case {
        double precision;
        int worst;
    };
    // 1.96² · ¼ / precision², rounded up.
    for (Case c : {Case{0.02, 2401}, Case{0.03, 1068}, Case{0.05, 385}}) EXPECT_EQ(worstCaseStrips(c.precision), c.worst);
    // With no wins the simple normal interval would have zero width and look perfectly precise.
    // Wilson's still gives 3.8416 / (2 * 103.8416) = 0.018497 for 0 of 100.
    struct Interval {
        int wins, n;
        double halfWidth;
    };
    // Wilson intervals: a rate of a half, a small rate, and no win at all (its upper end 3.7 %).
    for (Interval c : {Interval{1200, 2400, 0.019988}, Interval{10, 100, 0.059569}, Interval{0, 100, 0.018497}})
        EXPECT_NEAR(wilsonHalfWidth(c.wins, c.n), c.halfWidth, 1e-5) << c.wins << " of " << c.n;
}

TEST(PlayerModel, ASampleStopsOnceNarrowOrClearOfTheLinesItIsJudgedBy) {
    // Positions 3, 20 and 200 in an order with 300 regular levels stand for the three sets of
    // lines. The list named none stays empty.
    const std::vector<double> firstFive = judgedLines(3, 300), learning = judgedLines(20, 300),
                              later = judgedLines(200, 300), none;
    struct Case {
        const char* label;
        int wins, n;
        double precision;
        // Null and an empty list mean different things. With null only the precision can stop the
        // sample; an empty list has no line to span, so the sample is clear at once.
        const std::vector<double>* lines;
        SampleVerdict verdict;
    };
    // Precision is decided first, at 95 %: 0 of 100 is Precise at ±2 points although its interval
    // spans the 1.5 % line. Being clear of the lines takes the wider 99 % interval. For 0 of 300
    // the upper end is about 1.26 % at 95 % but 2.16 % at 99 %, so more strips are needed; 0 of
    // 500 brings it down to about 1.31 %. Clear may also mean lying between two lines, as 12 of
    // 300 does.
    const Case cases[] = {
        {"narrow enough at ±2 points", 1200, 2400, 0.02, nullptr, SampleVerdict::Precise},
        {"no lines: only the precision stops it", 10, 100, 0.02, nullptr, SampleVerdict::More},
        {"10 % at position 20 may be under the learning's 12 %", 10, 100, 0.02, &learning, SampleVerdict::More},
        {"4 % of 300 at position 20: below 12 %, above 1.5 %", 12, 300, 0.02, &learning, SampleVerdict::ClearOfLines},
        {"0 of 100 is ±1.8 points, precise enough at ±2", 0, 100, 0.02, &later, SampleVerdict::Precise},
        {"0 of 100 at ±1 point: the upper end 3.7 % spans the walls' line", 0, 100, 0.01, &later, SampleVerdict::More},
        {"0 of 500 at ±0.3 points: wholly below the walls' line", 0, 500, 0.003, &later, SampleVerdict::ClearOfLines},
        {"0 of 300: below the line at 95 %, not yet at 99 %", 0, 300, 0.003, &later, SampleVerdict::More},
        // 30 of 100 has its Wilson centre at 30.7 % and spans 30 % on both sides.
        {"30 % in the first five is not judged yet", 30, 100, 0.02, &firstFive, SampleVerdict::More},
        {"45 % in the first five clears 30 %", 45, 100, 0.02, &firstFive, SampleVerdict::ClearOfLines},
        {"15 % in the first five is under 30 %", 15, 100, 0.02, &firstFive, SampleVerdict::ClearOfLines},
        {"21 % of 100 is under 30 % at 95 %, not yet at 99 %", 21, 100, 0.02, &firstFive, SampleVerdict::More},
        {"a bonus level is judged by no line", 20, 100, 0.02, &none, SampleVerdict::ClearOfLines},
        {"10 % at position 200 is well above the walls' line", 10, 100, 0.02, &later, SampleVerdict::ClearOfLines},
    };
    for (const auto& c : cases) EXPECT_EQ(sampleVerdict(c.wins, c.n, c.precision, c.lines), c.verdict) << c.label;

    struct Lines {
        int position;
        // Compared exactly and in order, so the higher line has to come first.
        std::vector<double> lines;
    };
    // The bands' edges: the welcome ends at 5, the learning at 30, the curve at its last regular level.
    for (const Lines& c : {Lines{1, {0.30, 0.015}}, Lines{5, {0.30, 0.015}}, Lines{6, {0.12, 0.015}},
                           Lines{30, {0.12, 0.015}}, Lines{31, {0.015}}, Lines{300, {0.015}}, Lines{301, {}}})
        EXPECT_EQ(judgedLines(c.position, 300), c.lines) << "position " << c.position;
    // For 10 of 100 the interval's middle is about 0.115 rather than 0.10, so adding the half
    // width to the rate itself would give the wrong ends.
    auto [low, high] = wilsonInterval(10, 100);
    EXPECT_NEAR(low, 0.05523, 1e-4);
    EXPECT_NEAR(high, 0.17437, 1e-4) << "the Wilson interval is centred off the rate";
}

TEST(Report, RankCorrelationOfTextbookPairs) {
    struct Case {
        const char* label;
        std::vector<std::pair<double, double>> pairs;
        double rho;
    };
    // The swapped case has squared rank differences adding up to 38, so 1 - 6 * 38 / 120 = -0.9.
    // Ties take the average rank, here 1.5 and 3.5, and need the full correlation of the ranks:
    // the shortcut formula would give 0.9 instead of 0.894427. A flat curve and a single level
    // have no spread to divide by, and must give 0.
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
    // The first five rates rise from 0.1 to 0.5, so their median of 0.3 differs from their
    // neighbours' 0.2 and a wrong band edge is easier to notice.
    for (int p = 1; p <= 130; ++p) rates.push_back({p, p <= 5 ? 0.1 * p : p <= 30 ? 0.2 : 0.05});
    rates.erase(rates.begin() + 9);  // position 10 not measured (waiting for a feature)
    auto bands = positionBands(rates, 130);
    ASSERT_EQ(bands.size(), 5u);
    struct Want {
        int from, to, levels;
        double median;
    };
    // The gap at position 10 lowers the second band's count to 24 but leaves its range at 6 to 30.
    // The last band simply stops where the play order does.
    const Want want[] = {{1, 5, 5, 0.3}, {6, 30, 24, 0.2}, {31, 60, 30, 0.05}, {61, 120, 60, 0.05}, {121, 130, 10, 0.05}};
    for (size_t i = 0; i < bands.size(); ++i) {
        EXPECT_EQ(bands[i].from, want[i].from) << i;
        EXPECT_EQ(bands[i].to, want[i].to) << i;
        EXPECT_EQ(bands[i].levels, want[i].levels) << i;
        EXPECT_NEAR(bands[i].median, want[i].median, 1e-12) << i;
    }
    // The values are given unsorted: in order they are 0.1, 0.2, 0.3 and 0.4, and the middle two
    // average 0.25.
    EXPECT_DOUBLE_EQ(median({0.4, 0.1, 0.3, 0.2}), 0.25) << "an even count takes the middle two";

    struct Tail {
        int length, lastFrom, lastTo;
    };
    // A remainder of a few positions joins the band before; one of five is a band of its own.
    for (Tail t : {Tail{301, 241, 301}, Tail{304, 241, 304}, Tail{305, 301, 305}, Tail{3, 1, 3}}) {
        std::vector<std::pair<int, double>> order;
        for (int p = 1; p <= t.length; ++p) order.push_back({p, 0.1});
        auto b = positionBands(order, t.length);
        ASSERT_FALSE(b.empty()) << t.length;
        EXPECT_EQ(b.back().from, t.lastFrom) << t.length;
        EXPECT_EQ(b.back().to, t.lastTo) << t.length;
        EXPECT_EQ(b.back().levels, t.lastTo - t.lastFrom + 1) << t.length;
    }
}

TEST(Report, AClassMeasuredAnewKeepsTheOtherClassesParts) {
    nlohmann::json player = {{"description", "a player"}};
    LevelOutcome o;
    o.position = 1, o.levelId = 9, o.name = "Pancake", o.status = "solved", o.strips = 100, o.wins = 30,
    o.difficulty = 0.3;
    auto report = mergeReport(nlohmann::json{{"summary", "an old report"}}, "desktop",
                              deviceReport("desktop", {o}, 1, 1, "desktop's run"), player);
    // Changing o doesn't touch the part already merged, because the braces copied it into that
    // call's list.
    o.wins = 10, o.difficulty = 0.1;
    report = mergeReport(report, "ipad", deviceReport("ipad", {o}, 1, 1, "ipad's run"), player);
    // The second class is measured twice at the same position, and the later figures have to
    // replace the earlier ones: 0.2, not 0.1.
    o.wins = 20, o.difficulty = 0.2;
    report = mergeReport(report, "ipad", deviceReport("ipad", {o}, 1, 1, "ipad again"), player);
    EXPECT_FALSE(report.contains("summary")) << "a report of the old shape is replaced";
    EXPECT_EQ(report["devices"]["desktop"]["levels"][0]["winRate"], 0.3);
    EXPECT_EQ(report["devices"]["ipad"]["levels"][0]["winRate"], 0.2);
    std::string md = reportMarkdown(report);
    // The check stops after the plus-minus sign, so it fixes the row's order and the rate but not
    // how the margin is written.
    EXPECT_NE(md.find("| 1 | 9 | Pancake | 30.0 % ± "), std::string::npos) << md;
    EXPECT_NE(md.find("ipad again"), std::string::npos) << md;
}

TEST(Report, ARunOverSomePositionsKeepsTheClassesOtherLevelsAndTheCurveIsTheRegularLevels) {
    // A play order of six: four regular levels falling from 40 % to 10 %, then two bonus
    // levels at 50 % that would flatten the curve if they counted.
    auto outcome = [](int position, int wins) {
        LevelOutcome o;
        o.position = position, o.levelId = 100 + position, o.name = "Level", o.status = "solved";
        // With 100 strips, the number of wins is also the win rate in percent.
        o.strips = 100, o.wins = wins, o.difficulty = wins / 100.0;
        return o;
    };
    std::vector<LevelOutcome> all;
    for (auto [position, wins] : {std::pair{1, 40}, {2, 30}, {3, 20}, {4, 10}, {5, 50}, {6, 50}})
        all.push_back(outcome(position, wins));
    nlohmann::json player = {{"description", "a player"}};
    // The 6 is the length of the play order and the 4 the number of regular levels, so positions 5
    // and 6 are bonus levels. The earlier report is empty here, which the merge has to accept.
    auto report = mergeReport({}, "desktop", deviceReport("desktop", all, 6, 4, "all"), player);
    // This refers into report, so it must not be used once report is assigned again below; the
    // later checks fetch their own reference.
    const auto& whole = report["devices"]["desktop"];
    EXPECT_NEAR(whole["rankCorrelation"].get<double>(), -1, 1e-12) << "the bonus levels are outside the curve";
    // The bands split where the regular levels end. The two bonus levels keep a band of their own,
    // although a remainder that short among regular levels would join the band before.
    ASSERT_EQ(whole["bands"].size(), 2u);
    EXPECT_EQ(whole["bands"][0]["to"], 4);
    EXPECT_EQ(whole["bands"][0]["levels"], 4);
    EXPECT_EQ(whole["bands"][1]["from"], 5);
    EXPECT_EQ(whole["bands"][1]["to"], 6);
    EXPECT_DOUBLE_EQ(whole["bands"][1]["median"].get<double>(), 0.5);

    // Position 2 measured again, now the easiest: only it changes, and the curve with it.
    report = mergeReport(report, "desktop", deviceReport("desktop", {outcome(2, 60)}, 6, 4, "position 2"), player);
    const auto& part = report["devices"]["desktop"];
    ASSERT_EQ(part["levels"].size(), 6u);
    // The merged list has to stay in play order with one entry per position, so the new result
    // replaces the old one instead of being appended.
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(part["levels"][i]["position"], static_cast<int>(i) + 1);
    EXPECT_EQ(part["levels"][1]["wins"], 60);
    EXPECT_EQ(part["levels"][3]["wins"], 10) << "a level the run did not reach keeps its figures";
    // The regular rates are now 40, 60, 20 and 10 %. Their ranks are 3, 4, 2 and 1 against
    // positions 1 to 4, the squared differences add up to 18, and 1 - 6 * 18 / 60 = -0.8.
    EXPECT_NEAR(part["rankCorrelation"].get<double>(), -0.8, 1e-12);
    // The class's summary is that of the latest run, even though most of its levels come from the
    // run before.
    EXPECT_EQ(part["summary"], "position 2");
    EXPECT_NE(reportMarkdown(report).find("the other levels as before: all"), std::string::npos)
        << "the report still names the run the kept levels come from";
}

}  // namespace
}  // namespace morvel::solver
