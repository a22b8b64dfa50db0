/*
 * Checks the easing curves on their own, then the TweenManager that applies them to nodes and
 * plain values. Time moves only when a test calls update with an absolute time in milliseconds, so
 * starts, halfway points and ends can be hit exactly. A tween counts its delay from the manager's
 * clock at the moment it is created, and its callback runs from inside update.
 */
#include "scene/tween.h"

#include <gtest/gtest.h>

#include "scene/rect_node.h"

using namespace morvel::scene;

namespace {

// This list is kept by hand: a new curve gets its endpoint and clamping checks only once it is
// added here.
const Easing kAll[] = {Easing::Linear,   Easing::InQuad,    Easing::OutQuad,  Easing::InOutQuad, Easing::InQuart,
                       Easing::OutQuart, Easing::InOutQuart, Easing::InSine,  Easing::OutSine,   Easing::InOutSine,
                       Easing::InBack,   Easing::OutBack,   Easing::InOutBack, Easing::InExpo,   Easing::OutExpo,
                       Easing::InOutExpo, Easing::InCirc,   Easing::OutCirc,  Easing::InOutCirc, Easing::OutElastic};

}  // namespace

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOneAndClampsOutside) {
    for (Easing e : kAll) {
        SCOPED_TRACE(static_cast<int>(e));
        // The tolerance is tight enough to demand true endpoints. The plain exponential 2^(10t -
        // 10), for instance, gives about 0.00098 at 0 and would fail.
        EXPECT_NEAR(ease(e, 0), 0, 1e-9);
        EXPECT_NEAR(ease(e, 1), 1, 1e-9);
        EXPECT_NEAR(ease(e, -0.5), 0, 1e-9);
        EXPECT_NEAR(ease(e, 1.5), 1, 1e-9);
    }
}

TEST(Easing, KnownValuesOfTheClassicFormulas) {
    struct Case {
        Easing e;
        double t, want;
    };
    // An in-out curve at 0.25 is half its in curve at 0.5: InOutQuart gives 0.0625 / 2 = 0.03125.
    // The out curves mirror the in curves, so OutBack at 0.5 is 1 + 0.0876975. InCirc at 0.6 is 1
    // - sqrt(1 - 0.36) = 0.2.
    const Case cases[] = {
        {Easing::Linear, 0.3, 0.3},         {Easing::InQuad, 0.5, 0.25},
        {Easing::OutQuad, 0.5, 0.75},       {Easing::InOutQuad, 0.25, 0.125},
        {Easing::InOutQuad, 0.75, 0.875},   {Easing::InQuart, 0.5, 0.0625},
        {Easing::OutQuart, 0.5, 0.9375},    {Easing::InOutQuart, 0.25, 0.03125},
        {Easing::InSine, 0.5, 1 - std::sqrt(0.5)}, {Easing::OutSine, 0.5, std::sqrt(0.5)},
        {Easing::InOutSine, 0.5, 0.5},      {Easing::InExpo, 0.5, 0.03125},
        {Easing::OutExpo, 0.5, 0.96875},    {Easing::InOutExpo, 0.25, 0.015625},
        {Easing::InCirc, 0.6, 0.2},         {Easing::OutCirc, 0.4, 0.8},
        {Easing::InOutCirc, 0.5, 0.5},      {Easing::InBack, 0.5, -0.0876975},
        {Easing::OutBack, 0.5, 1.0876975},  {Easing::InOutBack, 0.5, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.e));
        EXPECT_NEAR(ease(c.e, c.t), c.want, 1e-6);
    }
}

TEST(Easing, BackAndElasticOvershoot) {
    double minIn = 1, maxOut = 0, maxElastic = 0;
    for (int i = 1; i < 100; ++i) {
        // The extremes are found by sampling a hundredth apart, so the values are approximate. The
        // back curves should pass their ends by about a tenth.
        minIn = std::min(minIn, ease(Easing::InBack, i / 100.0));
        maxOut = std::max(maxOut, ease(Easing::OutBack, i / 100.0));
        maxElastic = std::max(maxElastic, ease(Easing::OutElastic, i / 100.0));
    }
    EXPECT_NEAR(minIn, -0.1, 0.01);
    EXPECT_NEAR(maxOut, 1.1, 0.01);
    EXPECT_GT(maxElastic, 1.3);
}

class Tweens : public ::testing::Test {
protected:
    TweenManager tweens;
    std::shared_ptr<RectNode> node = std::make_shared<RectNode>(10, 20);
};

TEST_F(Tweens, ValuesMoveAfterTheDelayFromWhereTheyAreThenAndLandExactly) {
    // The clock moves to 1000 before the tween exists, so the delay of 100 puts its start at 1100
    // and its end at 1500.
    tweens.update(1000);
    node->x = 5;
    int done = 0;
    tweens.to(node, {{TweenProp::X, 105}, {TweenProp::Alpha, 0}, {TweenProp::Width, 30}}, 400, 100, Easing::Linear,
              [&] { ++done; });
    node->x = 25;  // changed before the tween begins: the tween starts from here
    tweens.update(1050);
    EXPECT_EQ(node->x, 25);
    // This update falls exactly on the start time and picks up x = 25. At 1300 the tween is
    // halfway, so x is 25 + 80 / 2 = 65.
    tweens.update(1100);
    tweens.update(1300);
    EXPECT_NEAR(node->x, 65, 1e-9);
    EXPECT_NEAR(node->alpha, 0.5, 1e-9);
    EXPECT_NEAR(node->width(), 20, 1e-9);
    EXPECT_EQ(done, 0);
    tweens.update(1600);
    // Time 1600 is past the end, so values must equal the targets exactly, without overshooting or
    // leaving a rounding remainder.
    EXPECT_EQ(node->x, 105);
    EXPECT_EQ(node->alpha, 0);
    EXPECT_EQ(node->width(), 30);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(tweens.activeCount(), 0u);
    tweens.update(2000);
    EXPECT_EQ(done, 1);
}

TEST_F(Tweens, EasingShapesTheInBetweenValues) {
    tweens.to(node, {{TweenProp::Rotation, 100}}, 100, 0, Easing::OutBack);
    tweens.update(50);
    // OutBack at the halfway point gives about 108.77, so values beyond the target must pass
    // through unclamped.
    EXPECT_NEAR(node->rotation, 100 * ease(Easing::OutBack, 0.5), 1e-9);
    tweens.update(100);
    EXPECT_EQ(node->rotation, 100);
}

TEST_F(Tweens, ZeroTimeLandsAtTheNextUpdate) {
    tweens.to(node, {{TweenProp::YScale, 3}}, 0);
    // A duration of zero still waits for an update: creating the tween changes nothing, and an
    // update that doesn't advance the clock is enough to finish it.
    EXPECT_EQ(node->yScale, 1);
    tweens.update(0);
    EXPECT_EQ(node->yScale, 3);
}

TEST_F(Tweens, CancelStopsWhereItIsWithoutCompletion) {
    bool completed = false;
    auto other = std::make_shared<RectNode>(1, 1);
    const TweenHandle h = tweens.to(node, {{TweenProp::X, 100}}, 100, 0, Easing::Linear, [&] { completed = true; });
    tweens.to(node, {{TweenProp::Y, 100}}, 100);
    tweens.to(other, {{TweenProp::Y, 100}}, 100);
    tweens.update(50);
    // Only the X tween ends, leaving x at its halfway 50; the Y tween on the same node carries on
    // to 100.
    tweens.cancel(h);
    EXPECT_FALSE(tweens.isActive(h));
    tweens.update(100);
    EXPECT_EQ(node->x, 50);
    EXPECT_EQ(node->y, 100);
    EXPECT_FALSE(completed);

    tweens.to(node, {{TweenProp::X, 0}}, 100);
    tweens.to(node, {{TweenProp::Y, 0}}, 100);
    tweens.to(other, {{TweenProp::X, 10}}, 100);
    tweens.cancelAll(node);
    // The earlier Y tweens finished at 100, so what is left is the other node's new X tween.
    EXPECT_EQ(tweens.activeCount(), 1u);
    // A handle that belongs to no tween must be accepted without effect.
    tweens.cancel(12345);
}

TEST_F(Tweens, ADeadNodeEndsItsTweensQuietly) {
    bool completed = false;
    tweens.to(node, {{TweenProp::X, 100}}, 100, 0, Easing::Linear, [&] { completed = true; });
    tweens.update(10);
    // This drops the test's own reference. If the manager kept the node alive, the tween would
    // complete by 200 and run its callback.
    node.reset();
    tweens.update(50);
    tweens.update(200);
    EXPECT_FALSE(completed);
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(Tweens, CallbacksMayChainAndCancelTweens) {
    std::vector<std::string> order;
    // Captured by reference, because the handle is assigned only after the first tween and its
    // callback have been made.
    TweenHandle victim = 0;
    tweens.to(node, {{TweenProp::X, 10}}, 100, 0, Easing::Linear, [&] {
        order.push_back("first");
        // Both this cancel and the new tween below change the manager's tweens while update is
        // still running, which it has to withstand.
        tweens.cancel(victim);
        // Removing the node from its group in a callback: the slide-out-then-remove pattern.
        tweens.to(node, {{TweenProp::X, 0}}, 100, 0, Easing::Linear, [&] { order.push_back("second"); });
    });
    victim = tweens.to(node, {{TweenProp::Y, 10}}, 200, 0, Easing::Linear, [&] { order.push_back("victim"); });
    tweens.update(100);
    EXPECT_EQ(node->x, 10);
    tweens.update(150);
    // The chained tween starts at 100, when the first one ended, so at 150 it is halfway from 10
    // back to 0.
    EXPECT_NEAR(node->x, 5, 1e-9);
    tweens.update(300);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
}

TEST_F(Tweens, PlainValueTweensFollowTheirOwner) {
    auto owner = std::make_shared<int>(0);
    double seen = -1;
    tweens.toValue(owner, 10, 20, [&](double v) { seen = v; }, 100, 0, Easing::InQuad);
    tweens.update(50);
    // InQuad at one half is 0.25, so the value is 10 + 10 * 0.25 = 12.5.
    EXPECT_NEAR(seen, 12.5, 1e-9);
    // The owner's int is never read; its lifetime alone decides whether the setter is still
    // called.
    owner.reset();
    tweens.update(100);
    EXPECT_NEAR(seen, 12.5, 1e-9);
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(Tweens, TheClockNeverGoesBack) {
    tweens.update(500);
    tweens.update(100);
    // The earlier time is ignored rather than stored. The tween below therefore starts at 500 and
    // is halfway at 550.
    EXPECT_EQ(tweens.nowMs(), 500);
    tweens.to(node, {{TweenProp::X, 100}}, 100);
    tweens.update(550);
    EXPECT_NEAR(node->x, 50, 1e-9);
}
