// The physics computes the same bits on every system: Box2D turns bodies with the game's own
// trigonometry, not the C library's, and a small tumbling scene hashes as recorded.
#include <gtest/gtest.h>

#include "base/math.h"
#include "physics/world.h"
#include "test_scenes.h"

namespace morvel::physics {
namespace {

struct Turn {
    float radians;
    float cos, sin;  ///< the exact values rounded to float; one C library is a unit off in one
};

class BodyTurns : public ::testing::TestWithParam<Turn> {};

TEST_P(BodyTurns, UseTheGamesTrigonometry) {
    const Turn t = GetParam();
    World world({0, 0});
    BodyDef def;
    def.type = BodyType::Dynamic;
    def.angleDeg = radToDeg(double(t.radians));
    BodyId body = world.createBody(def);
    // One metre along the body's own x and y axes: Box2D's cosine and sine, exactly.
    const Vec2 alongX = world.worldPoint(body, {kUnitsPerMetre, 0});
    const Vec2 alongY = world.worldPoint(body, {0, kUnitsPerMetre});
    EXPECT_EQ(alongX.x / kUnitsPerMetre, double(t.cos)) << std::hexfloat << alongX.x / kUnitsPerMetre;
    EXPECT_EQ(alongX.y / kUnitsPerMetre, double(t.sin)) << std::hexfloat << alongX.y / kUnitsPerMetre;
    EXPECT_EQ(alongY.x / kUnitsPerMetre, -double(t.sin));
    EXPECT_EQ(alongY.y / kUnitsPerMetre, double(t.cos));
}

// Angles where glibc's sinf or cosf is one unit off the value rounded from the exact one.
INSTANTIATE_TEST_SUITE_P(Angles, BodyTurns,
                         ::testing::Values(Turn{-0x1.12d9e4p+3f, -0x1.576282p-1f, -0x1.7bc704p-1f},
                                           Turn{0x1.3dda4ep+0f, 0x1.4b078ap-2f, 0x1.e48248p-1f},
                                           Turn{0x1.35ad06p+1f, -0x1.8029fap-1f, 0x1.52785ap-1f}));

/// Thirty bodies of the strip's shapes, turned every which way, tumbling onto a tilted floor.
uint64_t tumblingSceneHash(int frames, int subSteps) {
    World world;
    BodyDef floorDef;
    floorDef.position = {200, 300};
    floorDef.angleDeg = 7;
    BodyId floor = world.createBody(floorDef);
    FixtureDef fix;
    fix.friction = 0.37;
    fix.bounce = 0.05;
    world.addBox(floor, 500, 20, fix);
    for (int i = 0; i < 30; ++i) {
        BodyDef def;
        def.type = BodyType::Dynamic;
        def.position = {60 + 9.0 * i, 20.0 + 11 * (i % 5)};
        def.angleDeg = 23.0 * i;
        def.angularVelocityDeg = 90.0 * (i % 7) - 270;
        BodyId b = world.createBody(def);
        fix.density = i % 3 == 0 ? 0.12 : 0.02;
        world.addPolygon(b, {{-8, -5}, {-3, -10}, {3, -10}, {8, -5}, {8, 5}, {3, 10}, {-3, 10}, {-8, 5}}, fix);
    }
    for (int f = 0; f < frames; ++f) world.step(1 / 60.0, 6, 2, subSteps);
    return world.stateHash();
}

struct RecordedScene {
    int frames, subSteps;
    uint64_t hash;
};

class TumblingScene : public ::testing::TestWithParam<RecordedScene> {};

TEST_P(TumblingScene, HashesAsRecorded) {
    const RecordedScene r = GetParam();
    EXPECT_EQ(tumblingSceneHash(r.frames, r.subSteps), r.hash);
}

INSTANTIATE_TEST_SUITE_P(Recorded, TumblingScene,
                         ::testing::Values(RecordedScene{120, 1, 15449558405161032408ull}, RecordedScene{120, 10, 9818243997039434096ull},
                                           RecordedScene{300, 10, 17825676249407187615ull}));

}  // namespace
}  // namespace morvel::physics
