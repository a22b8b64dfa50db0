/*
 * Checks the World wrapper around Box2D from the outside: what goes in as stage units, degrees and
 * seconds must come back out as such, and bad input must be refused or cleaned without upsetting
 * the simulation. The tests build a scene, step it at 60 steps a second and compare positions with
 * values worked out by hand. One metre is 72 units, y points down and default gravity is 9.8 m/s²,
 * or 705.6 units/s². Resting heights allow for kSkins, and refusals are checked through invalid
 * ids and captured log lines.
 */
#include "physics/world.h"

#include <gtest/gtest.h>

#include <cmath>

#include "test_scenes.h"

namespace morvel::physics {
namespace {

using testing::dynamicBox;
using testing::LogCapture;
using testing::RectMask;
using testing::stepSeconds;
using testing::tracedBody;

// Box2D keeps shapes apart by their skins (0.01 m each): 1.44 units between a box and a chain.
constexpr double kSkins = 2 * 0.01 * kUnitsPerMetre;

class TracedObject : public ::testing::TestWithParam<bool> {};  // param: outline handed in reversed

// Running with the outline as traced and reversed shows that the winding of the points does not
// decide which side is solid.
TEST_P(TracedObject, BoxDroppedOntoATracedTableRestsOnIt) {
    World world;
    RectMask table(200, 60);
    table.fill(20, 20, 180, 50);  // stage: top edge at y = 300 + 20
    tracedBody(world, table, {100, 300}, GetParam());
    BodyId box = dynamicBox(world, {200, 250}, 20);
    stepSeconds(world, 3);
    Vec2 p = world.position(box);
    // The box's centre settles half its size and the skins above the table top: 320 - 10 - 1.44 =
    // 308.56.
    EXPECT_NEAR(p.y, 320 - 10 - kSkins, 1.0);
    EXPECT_NEAR(p.x, 200, 0.5);
    EXPECT_NEAR(world.angleDeg(box), 0, 0.5);
    EXPECT_LT(std::hypot(world.linearVelocity(box).x, world.linearVelocity(box).y), 1.0);
}

TEST_P(TracedObject, BoxDroppedIntoATracedCupStaysInside) {
    World world;
    RectMask cup(200, 200);
    cup.fill(20, 20, 40, 180).fill(160, 20, 180, 180).fill(20, 160, 180, 180);  // a U
    tracedBody(world, cup, {0, 0}, GetParam());
    // Thrown sideways at a wall: it must bounce inside, not leave through it.
    BodyId box = dynamicBox(world, {100, 60}, 30);
    // At 60 steps a second this is about 6.7 units a step, towards a wall whose inner face is at x
    // = 160.
    world.setLinearVelocity(box, {400, 0});
    stepSeconds(world, 4);
    Vec2 p = world.position(box);
    // The inner faces are at x = 40 and 160, so a box 30 wide has its centre between 55 and 145,
    // with one unit of tolerance.
    EXPECT_GT(p.x, 40 + 15 - 1);
    EXPECT_LT(p.x, 160 - 15 + 1);
    EXPECT_NEAR(p.y, 160 - 15 - kSkins, 1.5);
}

INSTANTIATE_TEST_SUITE_P(Windings, TracedObject, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "reversed" : "asTraced"; });

struct SideCase {
    const char* name;
    ChainSide side;
    bool keptInside;
};

void PrintTo(const SideCase& c, std::ostream* os) { *os << c.name; }

class ChainSides : public ::testing::TestWithParam<SideCase> {};

// The same square and the same box in both cases; the side alone decides. Chain edges stop bodies
// from one side only, so a box that starts inside an outline solid on its inside falls out through
// the bottom edge.
TEST_P(ChainSides, SideDecidesWhetherAnOutlineHoldsBodiesIn) {
    World world;
    BodyId room = world.createBody({});
    FixtureDef fix;
    std::vector<Vec2> square{{0, 0}, {300, 0}, {300, 300}, {0, 300}};
    ASSERT_TRUE(world.addChainLoop(room, square, fix, GetParam().side).valid());
    BodyId box = dynamicBox(world, {150, 150}, 20);
    stepSeconds(world, 3);
    if (GetParam().keptInside) {
        EXPECT_NEAR(world.position(box).y, 300 - 10 - kSkins, 1.0);
    } else {
        // Three seconds of free fall cover more than 3000 units, so 400 is far exceeded once the
        // edge lets the box through.
        EXPECT_GT(world.position(box).y, 400);
    }
}

INSTANTIATE_TEST_SUITE_P(Sides, ChainSides,
                         ::testing::Values(SideCase{"solidOutsideKeepsIn", ChainSide::SolidOutside, true},
                                           SideCase{"solidInsideLetsOut", ChainSide::SolidInside, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ChainCase {
    const char* name;
    std::vector<Vec2> points;
    bool added;
    bool holdsABoxAtZero;  // the loop has an edge along y = 0 under x = 5
};

// Makes GoogleTest print the case by name rather than dump the struct's bytes.
void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.name; }

class DegenerateChains : public ::testing::TestWithParam<ChainCase> {};

TEST_P(DegenerateChains, AreCleanedOrSkippedWithALogLine) {
    LogCapture log;
    World world;
    BodyId body = world.createBody({});
    FixtureId f = world.addChainLoop(body, GetParam().points, {});
    EXPECT_EQ(f.valid(), GetParam().added);
    // A loop may be refused only with a log line naming the call; for loops that were added,
    // nothing is asked of the log.
    EXPECT_TRUE(GetParam().added || log.contains("_addChainLoop"));
    // The world stays usable, and what was kept still collides.
    BodyId box = dynamicBox(world, {5, -40}, 4);
    stepSeconds(world, 1);
    // A box of size 4 on an edge at y = 0 rests at -2 - 1.44 = -3.44. With nothing beneath it, it
    // falls some 350 units in the second and ends well below y = 100.
    if (GetParam().holdsABoxAtZero) {
        EXPECT_NEAR(world.position(box).y, -2 - kSkins, 0.5);
    } else {
        EXPECT_GT(world.position(box).y, 100);
    }
}

const double kNaN = std::nan("");

// Points closer together than Box2D's slop (0.005 m, 0.36 units) are merged, and a loop needs
// three points after that. In "repeatsCleaned" the doubled start, the point 0.05 away and the
// repeated closing point go, leaving the four corners. "notANumberDropped" loses one point and
// stays a triangle. A loop need not enclose an area, so "collinearLine" is accepted.
// "tinyFarTriangle" is valid too, but lies far above the box and cannot catch it.
INSTANTIATE_TEST_SUITE_P(
    Chains, DegenerateChains,
    ::testing::Values(
        ChainCase{"empty", {}, false, false}, ChainCase{"onePoint", {{1, 1}}, false, false},
        ChainCase{"twoPoints", {{0, 0}, {10, 0}}, false, false},
        ChainCase{"threeSamePoints", {{5, 5}, {5, 5}, {5, 5}}, false, false},
        ChainCase{"allWithinSlop", {{0, 0}, {0.1, 0}, {0.2, 0.1}, {0.1, 0.2}}, false, false},
        ChainCase{"repeatsCleaned", {{0, 0}, {0, 0}, {20, 0}, {20.05, 0}, {20, 20}, {0, 20}, {0, 0}}, true, true},
        ChainCase{"notANumberDropped", {{0, 0}, {kNaN, 3}, {20, 0}, {20, 20}}, true, true},
        ChainCase{"collinearLine", {{0, 0}, {10, 0}, {20, 0}}, true, true},
        ChainCase{"tinyFarTriangle", {{-10, -3000}, {0, -3010}, {0, -3000}}, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WorldUnits, StageUnitsDegreesAndSecondsCrossOneBoundary) {
    World world;
    BodyId falling = dynamicBox(world, {0, 0}, 72);
    // The side of 72 units is one metre, which makes this body a convenient 1 kg in the tests
    // below as well.
    EXPECT_NEAR(world.mass(falling), 1.0, 1e-4);  // 1 m² at density 1
    stepSeconds(world, 1);
    EXPECT_NEAR(world.linearVelocity(falling).y, 9.8 * kUnitsPerMetre, 0.5);
    // Semi-implicit Euler: the sum of 60 velocity steps of g/60 each, over 1/60 s.
    EXPECT_NEAR(world.position(falling).y, 9.8 * 1830 / 3600 * kUnitsPerMetre, 0.5);

    World still({0, 0});
    BodyId b = dynamicBox(still, {0, 0}, 72);
    still.setTransform(b, {36, -72}, 30);
    EXPECT_NEAR(still.position(b).x, 36, 1e-4);
    EXPECT_NEAR(still.position(b).y, -72, 1e-4);
    EXPECT_NEAR(still.angleDeg(b), 30, 1e-4);
    // Positive angles turn clockwise on screen (y down): the local x axis swings towards +y.
    Vec2 tip = still.worldPoint(b, {10, 0});
    // Ten units along an axis turned by 30 degrees end 5 units lower on screen.
    EXPECT_NEAR(tip.y - still.position(b).y, 10 * std::sin(degToRad(30)), 1e-3);
    EXPECT_NEAR(still.localPoint(b, tip).x, 10, 1e-3);

    still.setAngularVelocity(b, 90);
    still.setLinearVelocity(b, {72, 0});
    stepSeconds(still, 1);
    // One second at 90 degrees per second on top of the 30 set above; the angle is not wrapped.
    EXPECT_NEAR(still.angleDeg(b), 120, 0.01);
    EXPECT_NEAR(still.position(b).x, 36 + 72, 0.01);
    EXPECT_NEAR(still.angularVelocityDeg(b), 90, 1e-3);
}

TEST(WorldUnits, ForcesAndImpulsesAreInNewtons) {
    World world({0, 0});
    BodyId pushed = dynamicBox(world, {0, 0}, 72);  // 1 kg
    for (int i = 0; i < 60; ++i) {
        // A force lasts for one step, so it has to be applied again before each of the 60.
        world.applyForce(pushed, {1, 0});
        world.step();
    }
    EXPECT_NEAR(world.linearVelocity(pushed).x, kUnitsPerMetre, 0.01);  // 1 N for 1 s: 1 m/s
    BodyId kicked = dynamicBox(world, {500, 0}, 72);
    world.applyLinearImpulse(kicked, {0, -2});
    // An impulse changes the velocity at once, so no step is needed: 2 N·s on 1 kg gives 2 m/s, or
    // 144 units/s, upwards.
    EXPECT_NEAR(world.linearVelocity(kicked).y, -2 * kUnitsPerMetre, 0.01);
    // Off-centre, the same impulse also spins the body.
    world.applyLinearImpulse(kicked, {0, 1}, world.worldPoint(kicked, {36, 0}));
    EXPECT_GT(world.angularVelocityDeg(kicked), 1);
}

TEST(WorldBodies, SettersChangeHowBodiesMove) {
    // The bodies stand 100 units apart and are 10 wide, so none touches another and each shows the
    // effect of its own setter. The one called normal is the yardstick for the damped one.
    World world;
    BodyId floating = dynamicBox(world, {0, 0}, 10);
    world.setGravityScale(floating, 0);
    BodyId frozen = dynamicBox(world, {100, 0}, 10);
    world.setType(frozen, BodyType::Static);
    BodyId glider = dynamicBox(world, {200, 0}, 10);
    // A kinematic body ignores gravity but still follows its velocity, so it rises exactly 60
    // units in the second.
    world.setType(glider, BodyType::Kinematic);
    world.setLinearVelocity(glider, {0, -60});
    BodyId damped = dynamicBox(world, {300, 0}, 10);
    world.setLinearDamping(damped, 5);
    BodyId sleeper = dynamicBox(world, {400, 0}, 10);
    world.setAwake(sleeper, false);
    BodyId off = dynamicBox(world, {500, 0}, 10);
    world.setEnabled(off, false);
    BodyId normal = dynamicBox(world, {600, 0}, 10);
    stepSeconds(world, 1);
    EXPECT_NEAR(world.position(floating).y, 0, 1e-6);
    EXPECT_EQ(world.type(frozen), BodyType::Static);
    EXPECT_EQ(world.mass(frozen), 0);
    EXPECT_NEAR(world.position(frozen).y, 0, 1e-6);
    EXPECT_NEAR(world.position(glider).y, -60, 0.01);
    // Damping of 5 per second caps the falling speed near 705.6 / 5 = 141 units/s, which gives a
    // fall of roughly 113 units against the undamped 359.
    EXPECT_LT(world.position(damped).y, world.position(normal).y / 2);
    EXPECT_NEAR(world.position(sleeper).y, 0, 1e-6);
    EXPECT_FALSE(world.isAwake(sleeper));
    EXPECT_NEAR(world.position(off).y, 0, 1e-6);
    EXPECT_FALSE(world.isEnabled(off));

    world.setGravity({0, 0});
    EXPECT_EQ(world.gravity(), Vec2(0, 0));
    world.setFixedRotation(normal, true);
    world.applyTorque(normal, 100);
    world.step();
    EXPECT_TRUE(world.isFixedRotation(normal));
    // Exactly zero, not merely small: with fixed rotation the torque has no effect on the body.
    EXPECT_EQ(world.angularVelocityDeg(normal), 0);
    world.setBullet(normal, true);
    EXPECT_TRUE(world.isBullet(normal));
}

TEST(WorldBodies, ABodyAsleepOnAMovedStaticBodyFallsOnlyOnceWoken) {
    // A box comes to rest and falls asleep on a ledge; the ledge is moved 40 units down.
    for (bool woken : {false, true}) {
        World world;
        BodyId ledge = testing::staticBox(world, {200, 300}, 120, 20);
        BodyId box = dynamicBox(world, {200, 280}, 20);
        // Box2D puts a body to sleep after about half a second at rest, so three seconds are
        // plenty.
        stepSeconds(world, 3);
        ASSERT_FALSE(world.isAwake(box)) << "at rest long enough to sleep";
        const double restingY = world.position(box).y;
        // Moving a static body does not wake what sleeps on it, so the caller has to do that, here
        // before the ledge moves away.
        if (woken) world.wakeTouching(ledge);
        world.setTransform(ledge, {200, 340}, 0);
        stepSeconds(world, 2);
        if (woken) EXPECT_NEAR(world.position(box).y, restingY + 40, 1.0) << "it follows the ledge down";
        else EXPECT_NEAR(world.position(box).y, restingY, 1e-6) << "Box2D leaves it in the air";
    }
}

TEST(WorldBodies, ContinuousCollisionStopsFastBulletsAtThinWalls) {
    // 3000 units/s is 50 units a step: without sweeping, a 4-unit ball jumps a 2-unit wall.
    auto passes = [](bool continuous) {
        World world({0, 0});
        world.setContinuous(continuous);
        testing::staticBox(world, {100, 0}, 2, 200);
        BodyDef def;
        def.type = BodyType::Dynamic;
        def.bullet = true;
        def.position = {7, 0};  // steps land at 57 and 107, either side of the wall
        def.linearVelocity = {3000, 0};
        BodyId ball = world.createBody(def);
        world.addCircle(ball, {}, 2, {});
        stepSeconds(world, 0.2);
        return world.position(ball).x > 100;
    };
    EXPECT_FALSE(passes(true));
    // Without this half the first check would prove nothing, as the ball might have hit the wall
    // in an ordinary step.
    EXPECT_TRUE(passes(false));
}

TEST(WorldBodies, DefKeepsItsSettings) {
    World world;
    BodyDef def;
    def.type = BodyType::Dynamic;
    def.position = {10, 20};
    def.angleDeg = 45;
    def.linearVelocity = {7, 8};
    def.bullet = true;
    def.gravityScale = 0.5;
    // Wider than 32 bits, so a value cut short on its way through the engine would show.
    def.userData = 0xABCDEF0123ull;
    BodyId b = world.createBody(def);
    EXPECT_NEAR(world.position(b).x, 10, 1e-4);
    EXPECT_NEAR(world.position(b).y, 20, 1e-4);
    EXPECT_NEAR(world.angleDeg(b), 45, 1e-4);
    EXPECT_NEAR(world.linearVelocity(b).x, 7, 1e-4);
    EXPECT_TRUE(world.isBullet(b));
    EXPECT_NEAR(world.gravityScale(b), 0.5, 1e-6);
    EXPECT_EQ(world.userData(b), 0xABCDEF0123ull);
    world.setUserData(b, 5);
    EXPECT_EQ(world.userData(b), 5u);
}

TEST(WorldBodies, DeadIdsNameNothingEvenWhenTheSlotIsReused) {
    World world;
    BodyId first = dynamicBox(world, {10, 10}, 10, 1);
    world.destroyBody(first);
    EXPECT_FALSE(world.exists(first));
    BodyId second = dynamicBox(world, {50, 50}, 10, 2);
    // An id has to differ even if the new body takes over the old one's slot; otherwise the stale
    // id would act on the new body.
    EXPECT_NE(first, second);
    EXPECT_FALSE(world.exists(first));
    // Reading through a dead id gives zeros rather than an error.
    EXPECT_EQ(world.position(first), Vec2(0, 0));
    EXPECT_EQ(world.userData(first), 0u);
    // Writes through the dead id must do nothing. Had this one reached the second body, the
    // position check below would find it at 999.
    world.setTransform(first, {999, 999}, 0);
    world.destroyBody(first);
    EXPECT_TRUE(world.exists(second));
    EXPECT_NEAR(world.position(second).x, 50, 1e-4);
    EXPECT_EQ(world.bodyCount(), 1);
    EXPECT_FALSE(world.exists(BodyId{}));
    EXPECT_FALSE(world.addCircle(first, {}, 5, {}).valid());
}

TEST(WorldBodies, NumbersThatAreNotFiniteAreRefused) {
    LogCapture log;
    World world;
    BodyId b = dynamicBox(world, {10, 10}, 10);
    world.setTransform(b, {kNaN, 0}, 0);
    world.setLinearVelocity(b, {0, INFINITY});
    world.setAngularVelocity(b, kNaN);
    world.applyForce(b, {kNaN, 0});
    // The impulse itself is finite; a bad point of application is enough to have the whole call
    // refused.
    world.applyLinearImpulse(b, {0, 1}, {kNaN, 0});
    BodyDef bad;
    bad.position = {kNaN, 1};
    EXPECT_FALSE(world.createBody(bad).valid());
    TouchJointDef grab;
    grab.body = b;
    grab.anchor = {10, 10};
    JointId j = world.createTouchJoint(grab);
    world.setTarget(j, {INFINITY, 0});
    // The refused target leaves the old one in place, which is the point where the body was
    // grabbed.
    EXPECT_NEAR(world.target(j).x, 10, 1e-3);
    stepSeconds(world, 0.5);
    EXPECT_NEAR(world.position(b).x, 10, 1e-3);
    // The default 5 Hz spring gives a little under gravity: g / (2π·5)² is about 0.7 units, within
    // the tolerance of 1.
    EXPECT_NEAR(world.position(b).y, 10, 1);  // the joint holds it where it was grabbed
    // One line for each of the seven refused calls: five on the body, one createBody and one
    // setTarget.
    EXPECT_GE(log.lines.size(), 7u);
    EXPECT_TRUE(log.contains("setTransform"));

    // Negative or missing material and damping would make Box2D assert: they become 0.
    BodyDef heavy;
    heavy.type = BodyType::Dynamic;
    heavy.linearDamping = -3;
    heavy.gravityScale = kNaN;
    BodyId odd = world.createBody(heavy);
    FixtureDef antimatter;
    antimatter.density = -1;
    antimatter.friction = kNaN;
    antimatter.bounce = -0.5;
    // Unlike the position above, which makes createBody refuse, bad material values do not cost
    // the caller the shape.
    EXPECT_TRUE(world.addBox(odd, 10, 10, antimatter).valid());
    world.setLinearDamping(odd, -1);
    world.setGravity({kNaN, 0});
    stepSeconds(world, 0.1);
    EXPECT_TRUE(std::isfinite(world.position(odd).y));
    // A gravity that is not finite is ignored as a whole, so the default remains.
    EXPECT_NEAR(world.gravity().y, 9.8, 1e-6);
    EXPECT_TRUE(log.contains("density"));
}

TEST(WorldShapes, PolygonsCirclesAndTheirMass) {
    LogCapture log;
    World world({0, 0});
    BodyDef def;
    def.type = BodyType::Dynamic;
    // The strip's end segment: six points, given anticlockwise on screen.
    BodyId end = world.createBody(def);
    FixtureDef dense;
    dense.density = 0.12;
    ASSERT_TRUE(world.addPolygon(end, {{-8, -5}, {8, -5}, {8, 5}, {3, 10}, {-3, 10}, {-8, 5}}, dense).valid());
    // The 16 × 10 rectangle plus the trapezoid below it, 16 narrowing to 6 over a height of 5: 160
    // + 55 = 215 square units.
    double area = 16 * 10 + (16 + 6) / 2.0 * 5;
    EXPECT_NEAR(world.mass(end), 0.12 * area / (kUnitsPerMetre * kUnitsPerMetre), 1e-6);

    BodyId round = world.createBody(def);
    ASSERT_TRUE(world.addCircle(round, {0, 0}, 36, {}).valid());
    // A radius of 36 units is half a metre, so the area is π/4 m² at the default density of 1.
    EXPECT_NEAR(world.mass(round), kPi / 4, 1e-4);

    // Twelve points are more than a polygon may have: the hull is trimmed, not refused.
    BodyId many = world.createBody(def);
    std::vector<Vec2> ring;
    for (int i = 0; i < 12; ++i) ring.push_back({36 * std::cos(i * kPi / 6), 36 * std::sin(i * kPi / 6)});
    ASSERT_TRUE(world.addPolygon(many, ring, {}).valid());
    // The full twelve-sided ring has an area of 0.75 m². Keeping just its first eight points would
    // leave 0.5, so the lower bound asks that the trimmed hull still cover most of the ring.
    EXPECT_GT(world.mass(many), 0.6);
    EXPECT_LT(world.mass(many), kPi / 4);

    // Degenerate shapes are skipped, never turned into some default box.
    BodyId flat = world.createBody(def);
    // In turn: points on one line, points too close together, too few points, a zero radius and a
    // radius that is not a number.
    EXPECT_FALSE(world.addPolygon(flat, {{0, 0}, {10, 0}, {20, 0}}, {}).valid());
    EXPECT_FALSE(world.addPolygon(flat, {{0, 0}, {0.01, 0}, {0, 0.01}}, {}).valid());
    EXPECT_FALSE(world.addPolygon(flat, {{0, 0}, {10, 0}}, {}).valid());
    EXPECT_FALSE(world.addCircle(flat, {0, 0}, 0, {}).valid());
    EXPECT_FALSE(world.addCircle(flat, {0, 0}, kNaN, {}).valid());
    EXPECT_EQ(world.mass(flat), 0);
    EXPECT_TRUE(log.contains("_addPolygon"));
    EXPECT_TRUE(log.contains("_addCircle"));
    // After all those refusals the body still accepts a proper shape, and the fixture leads back
    // to it.
    EXPECT_EQ(world.fixtureBody(world.addBox(flat, 10, 10, {})), flat);
}

TEST(WorldShapes, BodyWideMaterialSetters) {
    // Highest rebound of a ball dropped 80 units onto a floor, bounce set on both bodies.
    auto rebound = [](double bounce, bool floorIsSensor) {
        World world;
        BodyId floor = testing::staticBox(world, {0, 100}, 400, 20);
        BodyDef d;
        d.type = BodyType::Dynamic;
        BodyId ball = world.createBody(d);
        world.addCircle(ball, {}, 10, {});
        world.setBounce(ball, bounce);
        world.setBounce(floor, bounce);
        world.setSensor(floor, floorIsSensor);
        stepSeconds(world, 0.6);  // the first impact comes at about 0.4 s
        // Starts far below any real height, because the ball that falls through the sensor has
        // only negative ones.
        double highest = -1e9;
        for (int i = 0; i < 60; ++i) {
            world.step();
            // Height of the ball's centre above where it would rest on the floor, at y = 90 - 10 =
            // 80. Since y points down, subtracting the position makes upwards positive.
            highest = std::max(highest, 90 - 10 - world.position(ball).y);
        }
        return highest;
    };
    EXPECT_GT(rebound(1, false), 30);
    EXPECT_LT(rebound(0, false), 2);
    // Half a second or more of free fall has already taken the ball over 40 units below resting
    // height when measuring begins.
    EXPECT_LT(rebound(0, true), -40);  // straight through a sensor floor
}

}  // namespace
}  // namespace morvel::physics
