#pragma once
#include <algorithm>
#include <cmath>

namespace morvel {

constexpr double kPi = 3.14159265358979323846;

struct Vec2 {
    double x = 0, y = 0;
    Vec2() = default;
    Vec2(double x_, double y_) : x(x_), y(y_) {}
    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(double s) const { return {x * s, y * s}; }
    bool operator==(const Vec2&) const = default;
};

/// The straight line through (inLow, outLow) and (inHigh, outHigh) at x; not clamped.
inline double map(double x, double inLow, double inHigh, double outLow, double outHigh) {
    return outLow + (x - inLow) * (outHigh - outLow) / (inHigh - inLow);
}

/// x clamped to [low, high].
inline double cut(double x, double low, double high) { return x < low ? low : (x > high ? high : x); }

/// Distance between two points.
// A square root rather than hypot: every C library rounds a square root the same way.
inline double len(double x1, double y1, double x2, double y2) {
    const double dx = x2 - x1, dy = y2 - y1;
    return std::sqrt(dx * dx + dy * dy);
}

inline double degToRad(double deg) { return deg * kPi / 180.0; }
inline double radToDeg(double rad) { return rad * 180.0 / kPi; }

}  // namespace morvel
