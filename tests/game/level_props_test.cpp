// Props at their edges in a real game on the virtual clock: the gravity field that segment 4
// alone decides, the blower that tests its unturned rectangle, the coins that only the
// bottom and right edges collect, and a splashing strip variant in a liquid.
#include <gtest/gtest.h>

#include "platform/null/fixed_clock.h"
#include "platform/null/null_battery.h"
#include "play_fixture.h"
#include "scene/text_node.h"

using namespace morvel;
using namespace morvel::game;

namespace {

class LevelProps : public fixtures::PlayFixture {
protected:
    /// Plays a level made of these lines (a user level without a picture of its own, so only
    /// the props are there), with the strip let go.
    void playLines(std::vector<ModifierLine> lines) {
        if (!game) startAndRelease();
        LevelRecord r;
        r.nameLine = {"Fixture", 290, 60, 220, {}};
        r.lines = std::move(lines);
        ctx().play.isPlayingUserLevel = true;
        ctx().play.actualUserLevelData = r;
        releaseOnLevel();
    }
    /// Loads the level at the play position of a catalogue level, with the strip let go.
    void playLevel(int id) {
        if (!game) startAndRelease();
        ctx().play.currentLevelIndex = ctx().catalogue.positionOf(id);
        releaseOnLevel();
    }
    void releaseOnLevel() {
        game->loadHack();
        game->onTouch(TouchPhase::Began, 200, 300);  // the card goes
        game->onTouch(TouchPhase::Ended, 200, 300);
        frames(60);
        game->onTouch(TouchPhase::Began, 200, 300);  // the strip is let go
        ASSERT_EQ(ctx().play.gameState(), GameState::Playing);
    }
    /// The strip lying flat with segment i at x0 + 10 (i − 1), at height y.
    void layAt(double x0, double y, double fallSpeed = 0) { layStrip(x0, y, fallSpeed); }
    double H() { return ctx().H(); }
    nlohmann::json props() { return game->stateDump()["props"]; }
};

TEST_F(LevelProps, HalfInsideAGravityFieldSegmentFourAloneDecidesTheWorldsGravity) {
    // A field of radius 50 around stage (200, H/2) pulling with 14; the strip lies across its
    // left edge. Segment 4 is 45 units left of the centre or 55.
    struct Case {
        const char* what;
        double strength;
        double segment4X;
        Vec2 gravity;
        bool touched;
    };
    // Inside at d = 45: the weight is 1 − 0.2 × 45 / 100 = 0.91, the pull (1, 0) × 14 × 0.91.
    const Case cases[] = {
        {"segment 4 inside, three segments out", 14, 155, {14 * 0.91, 9.8 * 0.09}, false},
        {"segment 4 out, four segments inside", 14, 145, {0, 9.8}, false},
        {"weightless, segment 4 inside", 0, 155, {0, 0}, true},
        {"weightless, segment 4 out", 0, 145, {0, 9.8}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        playLines({{"gravity", {200, 0, 50, c.strength}}});
        EXPECT_EQ(ctx().play.weightlessField, c.strength == 0);
        layAt(c.segment4X - 30, H() / 2);
        ctx().play.touchedBase = false;
        frames(1);
        Vec2 g = world().gravity();
        EXPECT_NEAR(g.x, c.gravity.x, 1e-5);
        EXPECT_NEAR(g.y, c.gravity.y, 1e-5);
        EXPECT_EQ(ctx().play.touchedBase, c.touched) << "a weightless field counts as touching the object";
    }
}

TEST_F(LevelProps, TheBlowerTestsItsUnturnedRectangleAndBlowsByItsShape) {
    // A blower 100 × 40 around stage (200, H/2 + 0). The strip lies 18 units below its
    // centre line from x = 165 to 235: all eight segments are inside the unturned rectangle,
    // while the rectangle turned by 45° would hold none of its left end.
    struct Case {
        const char* what;
        std::vector<nlohmann::json> fields;
        Vec2 force;
    };
    const Case cases[] = {
        {"wide: to the left", {200, 0, 100, 40}, {-0.2, 0}},
        {"wide with factor 3", {200, 0, 100, 40, 3}, {-0.6, 0}},
        {"turned 45°: up and to the left", {200, 0, 100, 40, 2, 45}, {-0.4, -0.4}},
        {"turned 30°: still to the left", {200, 0, 100, 40, 1, 30}, {-0.2, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        playLines({{"blow", c.fields}});
        world().setGravity({0, 0});
        layAt(165, H() / 2 + 18);
        frames(1);
        auto blower = props()["blower"];
        EXPECT_EQ(blower["active"], true);
        EXPECT_EQ(blower["segmentsBlown"], 8) << "the test ignores the turn";
        EXPECT_NEAR(blower["force"][0].get<double>(), c.force.x, 1e-12);
        EXPECT_NEAR(blower["force"][1].get<double>(), c.force.y, 1e-12);
    }
    // A tall blower pushes down; the strip above it is not blown.
    playLines({{"blow", {200, 0, 40, 100}}});
    layAt(165, H() / 2 - 60);
    frames(1);
    EXPECT_EQ(props()["blower"]["segmentsBlown"], 0);
    layAt(170, H() / 2 - 10);
    frames(1);
    EXPECT_EQ(props()["blower"]["force"][1], 0.2);
}

TEST_F(LevelProps, ACoinIsCollectedOnlyWhenItLeavesAtTheBottomOrTheRight) {
    struct Case {
        const char* what;
        Vec2 screen;  ///< where the coin is put, in screen units
        bool collected;
    };
    const double W = 384;
    const Case cases[] = {
        {"below the bottom edge", {150, 900}, true},
        {"right of the right edge", {W + 40, 300}, true},
        {"above the top edge", {150, -200}, false},
        {"left of the left edge", {-200, 300}, false},
        {"just inside the bottom margin", {150, -1}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int value : {5, 7}) {
            playLines({{"gravCoin", {250, -140, value}}});
            std::vector<int> collected;
            ctx().collectCoin = [&](int v) { collected.push_back(v); };
            physics::BodyId coin = game->level().props.front()->bodies.front();
            Vec2 screen = c.screen;
            if (c.screen.y == -1) screen.y = H() + 29;
            const Stage& st = ctx().stage;
            Vec2 stagePoint{(screen.x - st.offsetX()) / st.scale(), (screen.y - st.offsetY()) / st.scale()};
            world().setTransform(coin, stagePoint, 0);
            frames(1);
            auto coins = props()["coins"];
            ASSERT_EQ(coins.size(), 1u);
            EXPECT_EQ(coins[0]["collected"], c.collected);
            // Any value but 1, 2, 3 and 5 is worth 10.
            EXPECT_EQ(collected, c.collected ? std::vector<int>{value == 5 ? 5 : 10} : std::vector<int>{});
        }
    }
}

TEST_F(LevelProps, ASplashingVariantInALiquidGivesOnlyItsSingleDrops) {
    // The soup pot's liquid is 150 wide at stage (290, H/2 + 20). The strip falls into it
    // fast, ten times, with the strip's own look and with a variant that splashes.
    for (bool variant : {false, true}) {
        SCOPED_TRACE(variant ? "a splashing variant" : "the plain strip");
        playLevel(38);
        if (variant) ctx().variantSplashColor = Color(0.2f, 0.9f, 0.3f, 1);
        for (int i = 0; i < 10; ++i) {
            layAt(255, H() / 2 - 10, 900);
            frames(12);
        }
        auto splash = props()["splash"];
        ASSERT_TRUE(splash["liquid"].get<bool>());
        std::vector<int> drops = splash["dropsPerSplash"];
        ASSERT_GE(drops.size(), 10u) << "both ends splash on most falls";
        int singles = 0;
        for (int n : drops) {
            if (variant) EXPECT_LE(n, 1) << "never the liquid's twenty";
            else EXPECT_EQ(n, 20);
            singles += n == 1;
        }
        if (variant) EXPECT_GT(singles, 0) << "now and then a drop of the variant's colour";
    }
}

TEST_F(LevelProps, TheBatteryGaugeShowsTheMachinesChargeInHeightColourAndText) {
    struct Case {
        std::optional<double> charge;
        double shown;  ///< the gauge's level after the clamp (three quarters when unknown)
        Color color;
        const char* text;
    };
    const Color red{1, 0, 0, 1}, amber{1, 0.75f, 0, 1}, green{0, 0.85f, 0, 1};
    const Case cases[] = {
        {std::nullopt, 0.75, green, "75 %"}, {0.02, 0.1, red, "10 %"}, {0.2, 0.2, red, "20 %"},
        {0.21, 0.21, amber, "21 %"},        {0.499, 0.499, amber, "50 %"}, {0.5, 0.5, green, "50 %"},
        {1.0, 1.0, green, "100 %"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        if (!game) startAndRelease();
        dynamic_cast<platform::NullBattery&>(*ctx().services.battery).setLevel(c.charge);
        playLevel(120);
        const auto& gauge = *game->level().levelImageC;
        EXPECT_NEAR(gauge.height(), 275 * c.shown, 1e-9);
        EXPECT_NEAR(gauge.y + gauge.height() / 2, 20 + H() / 2, 1e-9) << "its bottom edge stands at the object's place";
        const auto& rect = dynamic_cast<const scene::RectNode&>(gauge);
        EXPECT_EQ(rect.fill.r, c.color.r);
        EXPECT_EQ(rect.fill.g, c.color.g);
        EXPECT_EQ(rect.fill.b, c.color.b);
        ASSERT_EQ(game->level().levelTexts.size(), 1u);
        const auto& text = dynamic_cast<const scene::TextNode&>(*game->level().levelTexts.front());
        EXPECT_EQ(text.text, c.text);
        EXPECT_NEAR(text.y, gauge.y, 1e-9) << "at the gauge's middle";
    }
}

TEST_F(LevelProps, TheClockHandsShowTheLocalTimeOnTwelveHours) {
    struct Case {
        const char* time;
        int hour, minute;
        double hourHand, minuteHand;
    };
    const Case cases[] = {
        {"noon", 12, 0, 0, 0},
        {"half past three", 15, 30, 105, 180},
        {"a quarter to midnight", 23, 45, 352.5, 270},
        {"ten past one at night", 1, 10, 35, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        if (!game) startAndRelease();
        // The fixed clock's local time is its UTC reading: 2024-03-01 at the case's time.
        dynamic_cast<platform::FixedClock&>(*ctx().services.clock).set(1709251200 + c.hour * 3600 + c.minute * 60);
        playLevel(62);
        auto p = props();
        EXPECT_NEAR(p["hourHand"]["rotation"].get<double>(), c.hourHand, 1e-9);
        EXPECT_NEAR(p["minuteHand"]["rotation"].get<double>(), c.minuteHand, 1e-9);
    }
}

TEST_F(LevelProps, TheFireTruckArrivesOnceWhenTheStripIsFirstHalfCooked) {
    playLevel(46);
    physics::BodyId truck = game->level().props.front()->bodies.front();
    const double parkedY = world().position(truck).y;
    EXPECT_EQ(props()["fireTruck"]["arrived"], false);
    ctx().play.doneness = 0.5;
    frames(1);
    EXPECT_EQ(props()["fireTruck"]["arrived"], false) << "exactly half is not past half";
    ctx().play.doneness = 0.51;
    frames(1);
    EXPECT_EQ(props()["fireTruck"]["arrived"], true);
    EXPECT_NEAR(world().position(truck).y, parkedY + 1000, 1e-3) << "back down from out of sight";
    ctx().play.doneness = 0.9;
    frames(1);
    EXPECT_NEAR(world().position(truck).y, parkedY + 1000, 1e-3) << "it comes once";
}

}  // namespace
