/*
 * Drives small physics worlds step by step and checks what they report about touching shapes,
 * ending with whether equal scenes stay equal. The scenes come from the shared helpers; a test
 * then steps the world and reads contactEvents(), which holds the events of the latest step, so
 * anything needed later is copied out first. Bodies carry small numbers as user data, and
 * sidesOf() uses them to tell the two sides of an event apart. The last test compares state hashes
 * of three worlds instead of events.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "physics/world.h"
#include "test_scenes.h"

namespace morvel::physics {
namespace {

using testing::dynamicBox;
using testing::LogCapture;
using testing::RectMask;
using testing::staticBox;
using testing::stepSeconds;

using Phase = ContactEvent::Phase;

// Looks at the latest step's list alone; each comparison adds 0 or 1 to the sum.
int count(const World& world, Phase phase) {
    int n = 0;
    for (const auto& e : world.contactEvents()) n += e.phase == phase;
    return n;
}

/// Body and fixture data of the side of the event that is `body`, and of the other side.
struct Sides {
    // The order matters: sidesOf() fills these four by position in its braced returns.
    uint64_t mine, other, mineFixture, otherFixture;
};

// Which body is A and which is B is left to the engine, so tests ask from the point of view of a
// body they know. The body must be one of the two: anything that is not A is taken to be B.
Sides sidesOf(const ContactEvent& e, BodyId body) {
    if (e.bodyA == body) return {e.bodyUserDataA, e.bodyUserDataB, e.fixtureUserDataA, e.fixtureUserDataB};
    return {e.bodyUserDataB, e.bodyUserDataA, e.fixtureUserDataB, e.fixtureUserDataA};
}

TEST(ContactEvents, BeginAndEndFireOnceEach) {
    // Without gravity the piece moves only where setTransform puts it, so the test decides in
    // which step the contact begins and ends.
    World world({0, 0});
    BodyId pan = staticBox(world, {0, 0}, 40, 40, 11);
    BodyId piece = dynamicBox(world, {200, 0}, 20, 22);
    world.step();
    EXPECT_TRUE(world.contactEvents().empty());

    // The half widths are 20 and 10, so the boxes meet at a distance of 30.
    world.setTransform(piece, {29, 0}, 0);  // one unit of overlap
    world.step();
    ASSERT_EQ(world.contactEvents().size(), 1u);
    // A reference into the world's list, so it is read before the next step replaces the contents.
    const ContactEvent& began = world.contactEvents()[0];
    EXPECT_EQ(began.phase, Phase::Began);
    EXPECT_FALSE(began.isSensor);
    ASSERT_TRUE((began.bodyA == pan && began.bodyB == piece) || (began.bodyA == piece && began.bodyB == pan));
    Sides s = sidesOf(began, piece);
    EXPECT_EQ(s.mine, 22u);
    EXPECT_EQ(s.other, 11u);
    EXPECT_EQ(s.mineFixture, 22u);
    EXPECT_EQ(s.otherFixture, 11u);

    // A contact that merely lasts produces no events; the list is empty again after each such
    // step.
    for (int i = 0; i < 5; ++i) {
        world.step();
        EXPECT_TRUE(world.contactEvents().empty()) << "still touching, step " << i;
    }
    world.setTransform(piece, {200, 0}, 0);
    world.step();
    ASSERT_EQ(world.contactEvents().size(), 1u);
    EXPECT_EQ(world.contactEvents()[0].phase, Phase::Ended);
    EXPECT_EQ(sidesOf(world.contactEvents()[0], piece).other, 11u);
    world.step();
    EXPECT_TRUE(world.contactEvents().empty());
}

TEST(ContactEvents, CarryTheImpactSpeedAndWhereItHappened) {
    World world;
    staticBox(world, {0, 100}, 400, 20, 1);  // top at y = 90
    BodyId box = dynamicBox(world, {30, 0}, 20, 2);
    // Doubles as the loop's stop flag. It points at the local copy, not into the world's list,
    // which the next step would change.
    const ContactEvent* hit = nullptr;
    ContactEvent copy;
    // Falling 80 units at 9.8 m/s² (705.6 units/s²) takes just under half a second, so 120 steps
    // leave ample time.
    for (int i = 0; i < 120 && !hit; ++i) {
        world.step();
        for (const auto& e : world.contactEvents())
            if (e.phase == Phase::Began) {
                copy = e;
                hit = &copy;
            }
    }
    ASSERT_NE(hit, nullptr);
    // The event must carry the speed from before the solver stopped the box; the body's own
    // velocity, read below, is already the one after it.
    Vec2 v = hit->bodyA == box ? hit->velocityA : hit->velocityB;
    // The box fell about 80 units: some 300 units/s at the impact, though the step stopped it.
    EXPECT_GT(v.y, 250);
    EXPECT_LT(std::fabs(world.linearVelocity(box).y), 100);
    EXPECT_NEAR(hit->point.y, 90, 2);
    // The box is 20 wide and centred on 30, so a point anywhere along its bottom edge, 20 to 40,
    // is accepted with half a unit to spare.
    EXPECT_NEAR(hit->point.x, 30, 10.5);
}

TEST(ContactEvents, SensorsReportButDoNotPush) {
    World world;
    staticBox(world, {0, 100}, 200, 20, 7, /*sensor=*/true);
    BodyId box = dynamicBox(world, {0, 0}, 10, 8);
    std::vector<ContactEvent> seen;
    for (int i = 0; i < 120; ++i) {
        world.step();
        // The list covers one step, so the events are gathered here to count them over the whole
        // fall.
        seen.insert(seen.end(), world.contactEvents().begin(), world.contactEvents().end());
    }
    EXPECT_GT(world.position(box).y, 200);  // fell straight through
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].phase, Phase::Began);
    EXPECT_EQ(seen[1].phase, Phase::Ended);
    EXPECT_TRUE(seen[0].isSensor);
    EXPECT_EQ(sidesOf(seen[0], box).other, 7u);
    // The overlap is noticed a step late at most, by when the box has sunk several units into the
    // sensor, hence the wide tolerance.
    EXPECT_NEAR(seen[0].point.y, 90, 15);
}

struct GroupCase {
    const char* name;
    int16_t lower, upper;
    bool collide;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const GroupCase& c, std::ostream* os) { *os << c.name; }

class CollisionGroups : public ::testing::TestWithParam<GroupCase> {};

// The lower box already rests on the floor, whose top is at y = 90, and the upper one drops onto
// it. If they collide they stack with centres 20 apart; if not, both end on the floor at the same
// height and the gap is 0.
TEST_P(CollisionGroups, NegativeGroupsNeverMeetThemselves) {
    World world;
    staticBox(world, {0, 100}, 400, 20);
    BodyId lower = dynamicBox(world, {0, 80}, 20, 1, GetParam().lower);
    BodyId upper = dynamicBox(world, {0, 20}, 20, 2, GetParam().upper);
    int between = 0;
    for (int i = 0; i < 150; ++i) {
        world.step();
        // Counts either phase, so 0 means the two never touched at all.
        for (const auto& e : world.contactEvents())
            between += (e.bodyA == lower && e.bodyB == upper) || (e.bodyA == upper && e.bodyB == lower);
    }
    double gap = world.position(lower).y - world.position(upper).y;
    if (GetParam().collide) {
        EXPECT_NEAR(gap, 20, 2);
        EXPECT_GE(between, 1);
    } else {
        EXPECT_NEAR(gap, 0, 1);
        EXPECT_EQ(between, 0);
    }
}

// In Box2D two shapes with the same non-zero group always collide if it is positive and never if
// it is negative. Different groups, or group 0, fall back to the category and mask bits, which is
// why -1 and -2 still meet.
INSTANTIATE_TEST_SUITE_P(Groups, CollisionGroups,
                         ::testing::Values(GroupCase{"panAndObject", -1, -1, false},
                                           GroupCase{"stripSegments", -2, -2, false},
                                           GroupCase{"differentNegative", -1, -2, true},
                                           GroupCase{"defaultFilter", 0, 0, true},
                                           GroupCase{"positiveGroup", 3, 3, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ContactEvents, DestroyingFromTheCallbackWaitsForTheEndOfTheStep) {
    LogCapture log;
    World world;
    staticBox(world, {0, 100}, 400, 20, 1);
    // Its bottom edge lies exactly on the floor's top, 80 + 10 = 90, so the contact begins in the
    // very first step.
    BodyId doomed = dynamicBox(world, {0, 80}, 20, 2);
    BodyId other = dynamicBox(world, {100, 0}, 10, 3);
    BodyId anchor = staticBox(world, {0, 60}, 4, 4);
    RevoluteJointDef pin;
    pin.bodyA = anchor;
    pin.bodyB = doomed;
    pin.anchor = {0, 70};
    JointId joint = world.createRevoluteJoint(pin);
    ASSERT_TRUE(joint.valid());

    int calls = 0;
    // Each flag starts at the opposite of what is expected, so a callback that never ran cannot
    // pass for a good result.
    bool aliveInside = false, lockedInside = false, createdInside = true;
    world.setContactCallback([&](const ContactEvent& e) {
        if (e.phase != Phase::Began) return;
        ++calls;
        world.destroyBody(doomed);
        world.destroyBody(doomed);  // twice: harmless
        world.setTransform(other, {300, -50}, 0);
        aliveInside = world.exists(doomed) && world.exists(joint);
        lockedInside = world.isLocked();
        // Creation cannot be put off like the calls above, since the caller wants an id at once:
        // it is refused with an invalid id and a log line.
        createdInside = world.createBody({}).valid();
    });
    world.step();
    ASSERT_GE(calls, 1);
    EXPECT_TRUE(aliveInside);
    EXPECT_TRUE(lockedInside);
    EXPECT_FALSE(createdInside);
    EXPECT_TRUE(log.contains("createBody"));
    EXPECT_FALSE(world.isLocked());
    EXPECT_FALSE(world.exists(doomed));
    EXPECT_FALSE(world.exists(joint));  // went with its body
    EXPECT_NEAR(world.position(other).x, 300, 1e-3);
    // The contact the destruction ended is reported in the same step.
    EXPECT_GE(count(world, Phase::Ended), 1);
    // The callback refers to locals declared after the world, which therefore die before it;
    // clearing it leaves no dangling references behind.
    world.setContactCallback(nullptr);
    world.step();
}

TEST(ContactEvents, ContactsEndedBetweenStepsOpenTheNextStep) {
    World world;
    BodyId floor = staticBox(world, {0, 100}, 400, 20, 5);
    BodyId box = dynamicBox(world, {0, 80}, 20, 6);
    stepSeconds(world, 0.5);
    size_t before = world.contactEvents().size();
    // Destroying the floor between steps ends the contact at once, but the event waits and comes
    // first in the next step's list.
    world.destroyBody(floor);
    EXPECT_EQ(world.contactEvents().size(), before);  // the current list never grows
    world.step();
    ASSERT_FALSE(world.contactEvents().empty());
    const ContactEvent& e = world.contactEvents()[0];
    EXPECT_EQ(e.phase, Phase::Ended);
    // The user data is stored in the event, so it can still be read although the floor no longer
    // exists.
    EXPECT_EQ(sidesOf(e, box).other, 5u);
    EXPECT_FALSE(world.exists(floor));
}

/// The strip-like scene: a traced bowl and ten bodies of different shapes tumbling into it.
void buildScene(World& world, double nudge) {
    RectMask bowl(300, 200);
    // Two side walls, a floor with its top at y = 180, and a block in the middle whose top is at y
    // = 120.
    bowl.fill(0, 0, 20, 200).fill(280, 0, 300, 200).fill(0, 180, 300, 200).fill(100, 120, 200, 180);
    testing::tracedBody(world, bowl, {0, 0});
    for (int i = 0; i < 10; ++i) {
        BodyDef def;
        def.type = BodyType::Dynamic;
        // Starts run from x = 40 to 238 in steps of 22, at heights 20, 29 and 38 in turn. The
        // nudge moves the last body alone.
        def.position = {40 + 22.0 * i + (i == 9 ? nudge : 0), 20.0 + 9 * (i % 3)};
        def.angleDeg = 17.0 * i;
        def.bullet = i % 2 == 0;
        BodyId b = world.createBody(def);
        FixtureDef fix;
        fix.friction = 0.37;
        fix.bounce = 0.05;
        if (i % 3 == 0)
            world.addCircle(b, {}, 8, fix);
        else
            world.addPolygon(b, {{-8, -5}, {-3, -10}, {3, -10}, {8, -5}, {8, 5}, {3, 10}, {-3, 10}, {-8, 5}}, fix);
    }
}

TEST(WorldDeterminism, SameSceneSameStepsSameHash) {
    World a, b, c;
    buildScene(a, 0);
    buildScene(b, 0);
    // A hundredth of a unit on one body must be enough to change the hash; otherwise equal hashes
    // would prove little.
    buildScene(c, 0.01);
    uint64_t early = a.stateHash();
    for (int i = 0; i < 240; ++i) {
        a.step();
        b.step();
        c.step();
    }
    EXPECT_EQ(a.stateHash(), b.stateHash());
    // Guards against a hash that ignores motion.
    EXPECT_NE(a.stateHash(), early);
    EXPECT_NE(a.stateHash(), c.stateHash());
}

}  // namespace
}  // namespace morvel::physics
