#pragma once
#include <algorithm>
#include <cmath>
#include <limits>

#include "base/math.h"
#include "base/trig.h"

namespace morvel::scene {

/// A 2D affine map: (x, y) → (a·x + c·y + tx, b·x + d·y + ty). Content space is y-down, so a
/// positive rotation turns clockwise on screen.
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Affine translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Affine scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    /// Rotation by `deg` degrees (clockwise on screen).
    static Affine rotateDeg(double deg) {
        const double r = degToRad(deg), cs = trig::cos(r), sn = trig::sin(r);
        return {cs, sn, -sn, cs, 0, 0};
    }
    /// This after `o`: (this * o)(p) = this(o(p)).
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    /// The inverse map; the identity when this one is singular (a scale of 0).
    Affine inverse() const {
        const double det = a * d - b * c;
        if (std::abs(det) < 1e-300) return {};
        const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
};

/// An axis-aligned rectangle by its edges; empty() until a point is added.
struct Rect {
    double xMin = std::numeric_limits<double>::infinity(), yMin = std::numeric_limits<double>::infinity();
    double xMax = -std::numeric_limits<double>::infinity(), yMax = -std::numeric_limits<double>::infinity();

    bool empty() const { return xMin > xMax || yMin > yMax; }
    double width() const { return empty() ? 0 : xMax - xMin; }
    double height() const { return empty() ? 0 : yMax - yMin; }
    void add(Vec2 p) {
        xMin = std::min(xMin, p.x), yMin = std::min(yMin, p.y);
        xMax = std::max(xMax, p.x), yMax = std::max(yMax, p.y);
    }
    void add(const Rect& r) {
        if (r.empty()) return;
        add(Vec2{r.xMin, r.yMin});
        add(Vec2{r.xMax, r.yMax});
    }
    bool contains(Vec2 p) const { return p.x >= xMin && p.x <= xMax && p.y >= yMin && p.y <= yMax; }
};

}  // namespace morvel::scene
