// A step cut into sub-steps: forces act through the whole step, and each pair of shapes tells
// once per step what changed, however often it touched in between.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

#include "physics/world.h"
#include "test_scenes.h"

namespace morvel::physics {
namespace {

using testing::dynamicBox;
using testing::staticBox;
using Phase = ContactEvent::Phase;

class SubSteps : public ::testing::TestWithParam<int> {};

TEST_P(SubSteps, AForceActsThroughTheWholeStep) {
    World world({0, 0});
    BodyId box = dynamicBox(world, {0, 0}, 72);  // 1 kg
    world.applyForce(box, {6, 0});
    world.step(1 / 60.0, 8, 3, GetParam());
    EXPECT_NEAR(world.linearVelocity(box).x, 6.0 / 60 * kUnitsPerMetre, 1e-3);
    world.step(1 / 60.0, 8, 3, GetParam());
    EXPECT_NEAR(world.linearVelocity(box).x, 6.0 / 60 * kUnitsPerMetre, 1e-3) << "the force lasted one step only";
}

TEST_P(SubSteps, AShapeCrossingASensorWithinOneStepIsToldOnceEachWay) {
    World world({0, 0});
    BodyId gate = staticBox(world, {0, 0}, 10, 200, 7, true);
    BodyDef def;
    def.type = BodyType::Dynamic;
    def.position = {-40, 0};
    def.linearVelocity = {4800, 0};  // 80 units a step: wholly through the gate within one
    BodyId box = world.createBody(def);
    FixtureDef fix;
    world.addBox(box, 10, 10, fix);
    world.step(1 / 60.0, 8, 3, GetParam());
    std::vector<Phase> phases;
    for (const auto& e : world.contactEvents()) phases.push_back(e.phase);
    if (GetParam() == 1)
        EXPECT_TRUE(phases.empty()) << "a single step jumps over the gate";
    else
        EXPECT_EQ(phases, (std::vector<Phase>{Phase::Began, Phase::Ended}));
    EXPECT_GT(world.position(box).x, 20);
    (void)gate;
}

TEST_P(SubSteps, EveryStepsEventsFollowOnFromTheLast) {
    // Bouncy boxes rattling in a narrow box touch, part and touch again within steps; what each
    // step tells must never begin a pair that already touches nor end one that does not, and
    // must leave the same pairs touching as Box2D's own stream of sub-step events.
    World world;
    staticBox(world, {0, 100}, 400, 20, 1);
    staticBox(world, {-60, 0}, 20, 200, 2);
    staticBox(world, {60, 0}, 20, 200, 3);
    std::vector<BodyId> boxes;
    for (int i = 0; i < 6; ++i) {
        BodyId b = dynamicBox(world, {-30.0 + 12 * i, -60.0 + 9 * i}, 10, 10 + uint64_t(i));
        world.setBounce(b, 0.9);
        world.setLinearVelocity(b, {(i % 2 ? 300.0 : -300.0), 200.0 * i});
        boxes.push_back(b);
    }
    using Pair = std::pair<uint32_t, uint32_t>;
    auto pairOf = [](const ContactEvent& e) {
        return std::minmax(e.fixtureA.index, e.fixtureB.index);
    };
    std::set<Pair> told, raw;
    world.setContactCallback([&](const ContactEvent& e) {
        if (e.phase == Phase::Began) raw.insert(pairOf(e));
        else raw.erase(pairOf(e));
    });
    int events = 0;
    for (int step = 0; step < 240; ++step) {
        world.step(1 / 60.0, 8, 3, GetParam());
        std::map<Pair, int> perPair;
        for (const auto& e : world.contactEvents()) {
            Pair p = pairOf(e);
            ASSERT_LE(++perPair[p], 2) << "step " << step;
            if (e.phase == Phase::Began)
                ASSERT_TRUE(told.insert(p).second) << "began while touching, step " << step;
            else
                ASSERT_EQ(told.erase(p), 1u) << "ended while apart, step " << step;
            ++events;
        }
        ASSERT_EQ(told, raw) << "step " << step;
    }
    EXPECT_GT(events, 20);
}

INSTANTIATE_TEST_SUITE_P(Counts, SubSteps, ::testing::Values(1, 4, 10));

}  // namespace
}  // namespace morvel::physics
