#include <gtest/gtest.h>

#include <cmath>

#include "physics/world.h"
#include "test_scenes.h"

namespace morvel::physics {
namespace {

using testing::dynamicBox;
using testing::staticBox;
using testing::stepSeconds;

/// A 60 × 10 bar hinged at its left end, held level at the start.
struct Pendulum {
    World world;
    BodyId pivot, bar;
    JointId hinge;
    explicit Pendulum(bool limited, double lowerDeg = -10, double upperDeg = 10) {
        pivot = staticBox(world, {0, 0}, 4, 4);
        BodyDef def;
        def.type = BodyType::Dynamic;
        def.position = {30, 0};
        bar = world.createBody(def);
        world.addBox(bar, 60, 10, {});
        RevoluteJointDef j;
        j.bodyA = pivot;
        j.bodyB = bar;
        j.anchor = {0, 0};
        j.enableLimit = limited;
        j.lowerDeg = lowerDeg;
        j.upperDeg = upperDeg;
        hinge = world.createRevoluteJoint(j);
    }
};

TEST(RevoluteJoints, LimitsHoldTheSwingAndCanBeChanged) {
    Pendulum free(false);
    stepSeconds(free.world, 0.5);
    EXPECT_GT(free.world.jointAngleDeg(free.hinge), 45);  // swung down (clockwise on screen)

    Pendulum held(true);
    double highest = 0;
    for (int i = 0; i < 120; ++i) {
        held.world.step();
        highest = std::max(highest, held.world.jointAngleDeg(held.hinge));
    }
    EXPECT_LT(highest, 12);  // soft limits overshoot a little, not much
    EXPECT_NEAR(held.world.angleDeg(held.bar), 10, 1.5);
    // The bar pivots about the anchor: its centre stays 30 units from it.
    Vec2 c = held.world.position(held.bar);
    EXPECT_NEAR(std::hypot(c.x, c.y), 30, 0.5);

    held.world.setLimits(held.hinge, std::nan(""), 5);  // ignored, never handed to Box2D
    held.world.setLimits(held.hinge, 40, -40);  // either order
    stepSeconds(held.world, 1);
    EXPECT_NEAR(held.world.angleDeg(held.bar), 40, 2);
    held.world.enableLimit(held.hinge, false);
    stepSeconds(held.world, 1);
    EXPECT_GT(held.world.angleDeg(held.bar), 50);
}

TEST(RevoluteJoints, MotorTurnsAtItsSpeed) {
    Pendulum p(false);
    p.world.setGravity({0, 0});
    p.world.enableMotor(p.hinge, true);
    p.world.setMaxMotorTorque(p.hinge, 1000);
    p.world.setMotorSpeed(p.hinge, -90);
    stepSeconds(p.world, 1);
    EXPECT_NEAR(p.world.jointAngleDeg(p.hinge), -90, 2);
    EXPECT_NEAR(p.world.angularVelocityDeg(p.bar), -90, 0.5);
}

TEST(TouchJoints, PullTowardsTheTargetUntilTheirForceIsTakenAway) {
    World world;
    BodyId grabbed = dynamicBox(world, {0, 0}, 20);
    TouchJointDef def;
    def.body = grabbed;
    def.anchor = {0, 0};
    JointId hand = world.createTouchJoint(def);
    ASSERT_TRUE(hand.valid());
    // Unset, the maximum force is a firm 1000 × the mass.
    EXPECT_NEAR(world.maxForce(hand), 1000 * world.mass(grabbed), 1e-3);
    EXPECT_EQ(world.frequency(hand), 5);
    EXPECT_NEAR(world.dampingRatio(hand), 0.7, 1e-9);

    world.setTarget(hand, {100, -40});
    EXPECT_NEAR(world.target(hand).x, 100, 1e-3);
    stepSeconds(world, 2);
    EXPECT_NEAR(world.position(grabbed).x, 100, 2);
    EXPECT_NEAR(world.position(grabbed).y, -40, 2);
    EXPECT_GT(std::hypot(world.reactionForce(hand).x, world.reactionForce(hand).y), 0);

    world.setMaxForce(hand, 0);
    stepSeconds(world, 0.5);
    EXPECT_GT(world.position(grabbed).y, 40);  // let go: it falls
}

TEST(TouchJoints, FrequencyAndDampingSetTheSpring) {
    // A weak spring (1 Hz) lags behind a stiff one (1000 Hz, the hand's grip) after a jump.
    auto distanceAfter = [](double hz, double ratio) {
        World world({0, 0});
        BodyId b = dynamicBox(world, {0, 0}, 20);
        TouchJointDef def;
        def.body = b;
        def.anchor = {0, 0};
        JointId j = world.createTouchJoint(def);
        world.setFrequency(j, hz);
        world.setDampingRatio(j, ratio);
        world.setTarget(j, {100, 0});
        stepSeconds(world, 0.1);
        return 100 - world.position(b).x;
    };
    double stiff = distanceAfter(1000, 1);
    double weak = distanceAfter(1, 1);
    EXPECT_LT(stiff, 5);
    EXPECT_GT(weak, 50);
}

TEST(TouchJoints, AJointMadeOnAKinematicBodyPullsOnceItTurnsDynamic) {
    // The strip's segments are kinematic until the first strip is handed out: the hand's
    // grip, made then, must hold segment 1 once it is dynamic.
    World world;
    BodyDef def;
    def.type = BodyType::Kinematic;
    BodyId segment = world.createBody(def);
    world.addBox(segment, 16, 20, {});
    TouchJointDef grip;
    grip.body = segment;
    grip.frequencyHz = 1000;
    grip.maxForce = 100;
    JointId hand = world.createTouchJoint(grip);
    world.setType(segment, BodyType::Dynamic);
    world.setTarget(hand, {0, -30});
    stepSeconds(world, 0.5);
    EXPECT_NEAR(world.position(segment).y, -30, 1);
    EXPECT_NEAR(world.position(segment).x, 0, 1);
}

TEST(Joints, DestroyedWithTheirBodiesAndAloneAndDeadIdsAreIgnored) {
    Pendulum p(true);
    JointId hinge = p.hinge;
    p.world.destroyJoint(hinge);
    EXPECT_FALSE(p.world.exists(hinge));
    p.world.destroyJoint(hinge);
    p.world.setTarget(hinge, {1, 1});
    EXPECT_EQ(p.world.jointAngleDeg(hinge), 0);
    stepSeconds(p.world, 0.5);
    EXPECT_GT(p.world.position(p.bar).y, 50);  // nothing holds the bar now

    Pendulum q(true);
    TouchJointDef grab;
    grab.body = q.bar;
    grab.anchor = q.world.position(q.bar);
    JointId touch = q.world.createTouchJoint(grab);
    q.world.destroyBody(q.bar);
    EXPECT_FALSE(q.world.exists(q.hinge));
    EXPECT_FALSE(q.world.exists(touch));
    q.world.step();

    RevoluteJointDef bad;
    bad.bodyA = q.pivot;
    bad.bodyB = q.bar;  // dead
    EXPECT_FALSE(q.world.createRevoluteJoint(bad).valid());
    TouchJointDef noBody;
    EXPECT_FALSE(q.world.createTouchJoint(noBody).valid());
}

}  // namespace
}  // namespace morvel::physics
