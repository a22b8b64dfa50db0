#include "base/trig.h"

#include <cmath>

namespace morvel::trig {

namespace {

// π/2 in three parts of 33 significant bits or fewer, so k × part is exact for |k| < 2^20.
constexpr double kHalfPi1 = 1.5707963267341256;
constexpr double kHalfPi2 = 6.077100506303966e-11;
constexpr double kHalfPi3 = 2.0222662487959506e-21;
constexpr double kTwoOverPi = 0.6366197723675814;
// π, π/2 and π/4 as the nearest double and what it leaves out.
constexpr double kPiHigh = 3.141592653589793, kPiLow = 1.2246467991473532e-16;
constexpr double kHalfPiHigh = 1.5707963267948966, kHalfPiLow = 6.123233995736766e-17;
constexpr double kQuarterPiHigh = 0.7853981633974483, kQuarterPiLow = 3.061616997868383e-17;
constexpr double kTanEighthPi = 0.41421356237309503;

// Taylor series on |r| ≤ π/4: the first term left out is below 1e-19 of the result.
double sinNear(double r) {
    const double r2 = r * r;
    double p = -2.8114572543455206e-15;             // −1/17!
    p = p * r2 + 7.647163731819816e-13;             // 1/15!
    p = p * r2 - 1.6059043836821613e-10;            // −1/13!
    p = p * r2 + 2.505210838544172e-08;             // 1/11!
    p = p * r2 - 2.7557319223985893e-06;            // −1/9!
    p = p * r2 + 0.0001984126984126984;             // 1/7!
    p = p * r2 - 0.008333333333333333;              // −1/5!
    p = p * r2 + 0.16666666666666666;               // 1/3!
    return r - r * r2 * p;
}

double cosNear(double r) {
    const double r2 = r * r;
    double p = 1.5619206968586225e-16;              // 1/18!
    p = p * r2 - 4.779477332387385e-14;             // −1/16!
    p = p * r2 + 1.1470745597729725e-11;            // 1/14!
    p = p * r2 - 2.08767569878681e-09;              // −1/12!
    p = p * r2 + 2.755731922398589e-07;             // 1/10!
    p = p * r2 - 2.48015873015873e-05;              // −1/8!
    p = p * r2 + 0.001388888888888889;              // 1/6!
    p = p * r2 - 0.041666666666666664;              // −1/4!
    p = p * r2 + 0.5;                               // 1/2!
    return 1 - r2 * p;
}

/// x minus the nearest multiple k of π/2, and k's last two bits (the quadrant).
double reduce(double x, int& quadrant) {
    const double k = std::floor(x * kTwoOverPi + 0.5);
    // A whole k below 2^53 converts exactly, and its two's complement's last two bits are k
    // modulo 4, as fmod's are; the division of fmod is left to the far larger ones.
    constexpr double kExactWhole = 9007199254740992.0;
    quadrant = std::fabs(k) < kExactWhole ? static_cast<int>(static_cast<long long>(k) & 3)
                                          : static_cast<int>(static_cast<long long>(std::fmod(k, 4.0)) & 3);
    return ((x - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi3;
}

// atan on |u| ≤ 0.2: the series' first term left out is below 1e-19.
double atanNear(double u) {
    const double u2 = u * u;
    double p = 1.0 / 25;
    p = p * u2 - 1.0 / 23;
    p = p * u2 + 1.0 / 21;
    p = p * u2 - 1.0 / 19;
    p = p * u2 + 1.0 / 17;
    p = p * u2 - 1.0 / 15;
    p = p * u2 + 1.0 / 13;
    p = p * u2 - 1.0 / 11;
    p = p * u2 + 1.0 / 9;
    p = p * u2 - 1.0 / 7;
    p = p * u2 + 1.0 / 5;
    p = p * u2 - 1.0 / 3;
    return u + u * u2 * p;
}

}  // namespace

double sin(double x) {
    if (!std::isfinite(x)) return x - x;
    if (x == 0) return x;  // keeps the sign of −0, which the series' last subtraction loses
    int q;
    const double r = reduce(x, q);
    switch (q) {
        case 0: return sinNear(r);
        case 1: return cosNear(r);
        case 2: return -sinNear(r);
        default: return -cosNear(r);
    }
}

double cos(double x) {
    if (!std::isfinite(x)) return x - x;
    int q;
    const double r = reduce(x, q);
    switch (q) {
        case 0: return cosNear(r);
        case 1: return -sinNear(r);
        case 2: return -cosNear(r);
        default: return sinNear(r);
    }
}

void sinCos(double x, double& sine, double& cosine) {
    if (!std::isfinite(x)) {
        sine = cosine = x - x;
        return;
    }
    int q;
    const double r = reduce(x, q);
    const double s = sinNear(r), c = cosNear(r);
    switch (q) {
        case 0: sine = s, cosine = c; break;
        case 1: sine = c, cosine = -s; break;
        case 2: sine = -s, cosine = -c; break;
        default: sine = -c, cosine = s; break;
    }
    if (x == 0) sine = x;  // keeps the sign of −0, as sin does
}

double atan(double x) {
    if (std::isnan(x)) return x;
    const bool negative = std::signbit(x);
    double t = std::fabs(x);
    const bool inverted = t > 1;
    if (inverted) t = 1 / t;
    const bool shifted = t > kTanEighthPi;
    if (shifted) t = (t - 1) / (t + 1);  // atan t = π/4 + atan((t − 1)/(t + 1))
    // Halving the angle once more: atan t = 2 atan(t / (1 + √(1 + t²))).
    double a = 2 * atanNear(t / (1 + std::sqrt(1 + t * t)));
    if (shifted) a = (kQuarterPiHigh + a) + kQuarterPiLow;
    if (inverted) a = (kHalfPiHigh - a) + kHalfPiLow;
    return negative ? -a : a;
}

double atan2(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) return x + y;
    double a;
    if (y == 0 && x == 0)
        a = 0;
    else if (std::isinf(x) && std::isinf(y))
        a = kQuarterPiHigh;
    else
        a = atan(std::fabs(y) / std::fabs(x));
    if (std::signbit(x)) a = (kPiHigh - a) + kPiLow;
    return std::copysign(a, y);
}

}  // namespace morvel::trig
