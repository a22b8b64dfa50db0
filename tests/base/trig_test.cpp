// The game's own trigonometry: close to the exact values everywhere the game turns things,
// the C library's rules at zeros, signs, infinities and NaN, and the same bits as recorded
// (a change of formula or of how the compiler rounds would change every replay).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "base/trig.h"

namespace morvel {
namespace {

// Checks sine, cosine and arc tangent against the standard library within absolute tolerances,
// then against exact edge values and recorded bit patterns. Exact comparisons of results go
// through this copy into an integer, because == on doubles takes 0.0 and -0.0 as equal and never
// matches a NaN with itself. The edge cases and the recorded values are tables that feed
// parameterized tests, so a new case is a new row.
uint64_t bits(double v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

TEST(Trig, SineAndCosineStayWithinTwoUnitsInTheLastPlace) {
    // Angles the game meets: a strip that turns a few hundred times stays below 2000 radians.
    for (int i = -200000; i <= 200000; ++i) {
        const double x = i * 0.0100003;
        // The allowance is absolute and grows with the angle: 2.5e-16 at zero, about 4.5e-16 at
        // 2000 radians. Near a zero crossing it is therefore loose relative to the result.
        const double tolerance = 2.5e-16 + 1e-19 * std::fabs(x);
        ASSERT_NEAR(trig::sin(x), std::sin(x), tolerance) << "sin " << x;
        ASSERT_NEAR(trig::cos(x), std::cos(x), tolerance) << "cos " << x;
    }
}

TEST(Trig, ArcTangentStaysWithinTwoUnitsInTheLastPlace) {
    for (int i = 0; i < 20000; ++i) {
        // The exponents run through -3..3 for y and -2..2 for x; as 7 and 5 share no factor, 35
        // steps in a row meet every pair of scales.
        const double y = std::sin(i * 0.37) * std::pow(10.0, i % 7 - 3);
        const double x = std::cos(i * 0.113) * std::pow(10.0, i % 5 - 2);
        // Doubles between 2 and pi lie 4.4e-16 apart, so the bound admits one step there. atan
        // ends at pi/2, where they lie 2.2e-16 apart, hence its tighter bound.
        ASSERT_NEAR(trig::atan2(y, x), std::atan2(y, x), 4.5e-16) << y << ", " << x;
        ASSERT_NEAR(trig::atan(y / x), std::atan(y / x), 2.3e-16) << y / x;
    }
}

struct Edge {
    double y, x;
    double want;
};

class TrigEdges : public ::testing::TestWithParam<Edge> {};

TEST_P(TrigEdges, ArcTangentFollowsTheCLibrarysRules) {
    const Edge e = GetParam();
    const double got = trig::atan2(e.y, e.x);
    if (std::isnan(e.want)) {
        EXPECT_TRUE(std::isnan(got));
    } else {
        EXPECT_EQ(got, e.want);
        // -0.0 == 0.0 holds, so the equality above would accept a zero of the wrong sign.
        EXPECT_EQ(std::signbit(got), std::signbit(e.want)) << "sign of " << got;
    }
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kPiD = 3.141592653589793;

// The sign of a zero y picks the side of the cut: with x = -1.0, 0.0 gives pi and -0.0 gives -pi.
INSTANTIATE_TEST_SUITE_P(Cases, TrigEdges,
                         ::testing::Values(Edge{0.0, 1.0, 0.0}, Edge{-0.0, 1.0, -0.0}, Edge{0.0, -1.0, kPiD},
                                           Edge{-0.0, -1.0, -kPiD}, Edge{0.0, 0.0, 0.0}, Edge{0.0, -0.0, kPiD},
                                           Edge{-0.0, -0.0, -kPiD}, Edge{1.0, 0.0, kPiD / 2},
                                           Edge{-1.0, 0.0, -kPiD / 2}, Edge{1.0, kInf, 0.0},
                                           Edge{1.0, -kInf, kPiD}, Edge{kInf, 1.0, kPiD / 2},
                                           Edge{kInf, kInf, kPiD / 4}, Edge{-kInf, -kInf, -3 * kPiD / 4},
                                           Edge{kNan, 1.0, kNan}, Edge{1.0, kNan, kNan}, Edge{1.0, 1.0, kPiD / 4},
                                           Edge{-1.0, -1.0, -3 * kPiD / 4}));

TEST(Trig, SineAndCosineOfNonNumbersAreNotNumbers) {
    for (double x : {kInf, -kInf, kNan}) {
        EXPECT_TRUE(std::isnan(trig::sin(x))) << x;
        EXPECT_TRUE(std::isnan(trig::cos(x))) << x;
    }
    EXPECT_TRUE(std::signbit(trig::sin(-0.0)));
    EXPECT_EQ(trig::cos(0.0), 1.0);
}

TEST(Trig, SineAndCosineAtOnceGiveTheBitsOfEachAlone) {
    // Both signs of every quadrant, zero's two signs, angles past 2^53 quarter turns, and
    // what is not a number.
    std::vector<double> xs = {0.0, -0.0, 1e300, -1e300, 0x1p60, -0x1p60, kInf, -kInf, kNan};
    // Twenty steps make nearly a quarter turn, so every twentieth sample falls within about 0.0003
    // of a quadrant boundary, out to 1000 quarter turns each way.
    for (int i = -20000; i <= 20000; ++i) xs.push_back(i * 0.0785398 + 1e-9 * i);
    for (double x : xs) {
        double s = 0, c = 0;
        trig::sinCos(x, s, c);
        // For the infinities and NaN this also demands the same NaN bits.
        ASSERT_EQ(bits(s), bits(trig::sin(x))) << std::hexfloat << "sin " << x;
        ASSERT_EQ(bits(c), bits(trig::cos(x))) << std::hexfloat << "cos " << x;
    }
}

struct Recorded {
    double x;
    uint64_t sin, cos, atan;
};

class TrigBits : public ::testing::TestWithParam<Recorded> {};

TEST_P(TrigBits, GiveTheRecordedBits) {
    const Recorded r = GetParam();
    EXPECT_EQ(bits(trig::sin(r.x)), r.sin) << std::hexfloat << trig::sin(r.x);
    EXPECT_EQ(bits(trig::cos(r.x)), r.cos) << std::hexfloat << trig::cos(r.x);
    EXPECT_EQ(bits(trig::atan(r.x)), r.atan) << std::hexfloat << trig::atan(r.x);
}

// Hexadecimal inputs name each double exactly. At minus pi/4 the recorded sine and cosine differ
// in the last bit besides the sign (...3bcc and ...3bcd), a difference no tolerance would hold.
INSTANTIATE_TEST_SUITE_P(Recorded, TrigBits,
                         ::testing::Values(Recorded{0x1.999999999999ap-4, 0x3fb98eaecb8bcb2cull, 0x3fefd712f9a817c0ull, 0x3fb983e282e2cc4cull},
                                           Recorded{-0x1.921fb54442d18p-1, 0xbfe6a09e667f3bccull, 0x3fe6a09e667f3bcdull, 0xbfe54e04c05d06a0ull},
                                           Recorded{0x1.3dda4ep+0, 0x3fee4824739029cbull, 0x3fd4b078af5a064bull, 0x3fec918fad5471a9ull},
                                           Recorded{0x1.4p+1, 0x3fe326af0dcfcab0ull, 0xbfe9a2f7ef858b7dull, 0x3ff30b6d796a4da8ull},
                                           Recorded{-0x1.f333333333333p+1, 0x3fe6022e2d1fb3cbull, 0xbfe73ad66234c8eaull, 0xbff51ddfef9ebc94ull},
                                           Recorded{0x1.cp+2, 0x3fe50608c26d0a08ull, 0x3fe81ff79ed92017ull, 0x3ff6dcc57bb565fdull},
                                           Recorded{0x1.91p+6, 0xbfd1bf00980dc35dull, 0x3feebec72ba6b0ecull, 0x3ff8f92010a9ab6dull},
                                           Recorded{-0x1.34a456d5cfaadp+10, 0xbfb3fa00084ee3ddull, 0xbfefe7053dc31387ull, 0xbff91ea9fb93a10cull}));

}  // namespace
}  // namespace morvel
