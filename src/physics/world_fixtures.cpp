#include <algorithm>
#include <cmath>

#include "base/log.h"
#include "physics/world.h"
#include "physics/world_impl.h"
#include "base/trig.h"

namespace morvel::physics {

namespace {

bool finite(Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

/// Twice the shoelace area, in the points' own units.
double twiceArea(const std::vector<b2Vec2>& pts) {
    double a = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        const b2Vec2& p = pts[i];
        const b2Vec2& q = pts[(i + 1) % pts.size()];
        a += double(p.x) * q.y - double(q.x) * p.y;
    }
    return a;
}

/// Box2D asserts (or builds broken edges) when neighbouring chain vertices lie within its
/// linear slop: drop every point too close to the last kept one, including across the seam.
std::vector<b2Vec2> cleanLoop(const std::vector<Vec2>& points, int& dropped) {
    std::vector<b2Vec2> out;
    out.reserve(points.size());
    const float minD2 = b2_linearSlop * b2_linearSlop;
    dropped = 0;
    for (const Vec2& p : points) {
        if (!finite(p)) {
            ++dropped;
            continue;
        }
        b2Vec2 v = toB2(p);
        if (!out.empty() && b2DistanceSquared(out.back(), v) <= minD2) {
            ++dropped;
            continue;
        }
        out.push_back(v);
    }
    while (out.size() > 1 && b2DistanceSquared(out.back(), out.front()) <= minD2) {
        out.pop_back();
        ++dropped;
    }
    return out;
}

double cross(const b2Vec2& o, const b2Vec2& a, const b2Vec2& b) {
    return (double(a.x) - o.x) * (double(b.y) - o.y) - (double(a.y) - o.y) * (double(b.x) - o.x);
}

/// Convex hull (monotone chain), no collinear points, positive winding.
std::vector<b2Vec2> hull(std::vector<b2Vec2> pts) {
    std::sort(pts.begin(), pts.end(), [](const b2Vec2& a, const b2Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    pts.erase(std::unique(pts.begin(), pts.end(), [](const b2Vec2& a, const b2Vec2& b) { return a.x == b.x && a.y == b.y; }),
              pts.end());
    if (pts.size() < 3) return pts;
    std::vector<b2Vec2> h(2 * pts.size());
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
        h[k++] = pts[i];
    }
    for (size_t i = pts.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && cross(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
        h[k++] = pts[i];
    }
    h.resize(k - 1);
    return h;
}

/// Removes the hull points that add least area until Box2D's vertex limit is met.
void capVertices(std::vector<b2Vec2>& h) {
    while (h.size() > size_t(b2_maxPolygonVertices)) {
        size_t best = 0;
        double bestArea = INFINITY;
        for (size_t i = 0; i < h.size(); ++i) {
            double a = std::fabs(cross(h[(i + h.size() - 1) % h.size()], h[i], h[(i + 1) % h.size()]));
            if (a < bestArea) {
                bestArea = a;
                best = i;
            }
        }
        h.erase(h.begin() + long(best));
    }
}

/// Box2D welds polygon points closer than half its slop and needs a real area; it quietly
/// turns anything less into a 2 × 2 metre box, which must never happen.
bool usablePolygon(const std::vector<b2Vec2>& h) {
    if (h.size() < 3) return false;
    const float weld = 0.5f * b2_linearSlop;
    for (size_t i = 0; i < h.size(); ++i)
        for (size_t j = i + 1; j < h.size(); ++j)
            if (b2DistanceSquared(h[i], h[j]) < weld * weld) return false;
    return twiceArea(h) > 1e-6;
}

}  // namespace

FixtureId World::addChainLoop(BodyId body, const std::vector<Vec2>& points, const FixtureDef& def, ChainSide side) {
    Impl& m = *impl_;
    if (m.refuseWhileLocked("addChainLoop")) return {};
    b2Body* b = m.body(body);
    if (!b) return {};
    int dropped = 0;
    std::vector<b2Vec2> loop = cleanLoop(points, dropped);
    if (loop.size() < 3) {
        log("_addChainLoop", "skipped: points", points.size(), "usable", loop.size());
        return {};
    }
    if (dropped > 0) log("_addChainLoop", "dropped close points", dropped, "of", points.size());
    // Box2D's chain edges push out to their right (positive area turns them outwards): a solid
    // inside wants a positive loop, a solid outside a negative one.
    double area = twiceArea(loop);
    bool wantPositive = side == ChainSide::SolidInside;
    if ((area > 0) != wantPositive && area != 0) std::reverse(loop.begin(), loop.end());
    b2ChainShape chain;
    chain.CreateLoop(loop.data(), int32(loop.size()));
    b2FixtureDef d = toB2(def);
    d.shape = &chain;
    return m.attach(b, d, def.userData);
}

FixtureId World::addPolygon(BodyId body, const std::vector<Vec2>& points, const FixtureDef& def) {
    Impl& m = *impl_;
    if (m.refuseWhileLocked("addPolygon")) return {};
    b2Body* b = m.body(body);
    if (!b) return {};
    std::vector<b2Vec2> pts;
    for (const Vec2& p : points)
        if (finite(p)) pts.push_back(toB2(p));
    std::vector<b2Vec2> h = hull(pts);
    if (h.size() > size_t(b2_maxPolygonVertices)) {
        log("_addPolygon", "kept", b2_maxPolygonVertices, "of", h.size(), "hull points");
        capVertices(h);
    }
    if (!usablePolygon(h)) {
        log("_addPolygon", "skipped degenerate polygon of", points.size(), "points");
        return {};
    }
    b2PolygonShape poly;
    poly.Set(h.data(), int32(h.size()));
    b2FixtureDef d = toB2(def);
    d.shape = &poly;
    return m.attach(b, d, def.userData);
}

FixtureId World::addBox(BodyId body, double width, double height, const FixtureDef& def, Vec2 centre, double angleDeg) {
    double c = trig::cos(degToRad(angleDeg)), s = trig::sin(degToRad(angleDeg));
    std::vector<Vec2> corners;
    for (auto [sx, sy] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
        double x = sx * width / 2, y = sy * height / 2;
        corners.push_back({centre.x + c * x - s * y, centre.y + s * x + c * y});
    }
    return addPolygon(body, corners, def);
}

FixtureId World::addCircle(BodyId body, Vec2 centre, double radius, const FixtureDef& def) {
    Impl& m = *impl_;
    if (m.refuseWhileLocked("addCircle")) return {};
    b2Body* b = m.body(body);
    if (!b) return {};
    if (!(radius > 0) || !std::isfinite(radius) || !finite(centre)) {
        log("_addCircle", "skipped: radius", radius);
        return {};
    }
    b2CircleShape circle;
    circle.m_p = toB2(centre);
    circle.m_radius = toMetres(radius);
    b2FixtureDef d = toB2(def);
    d.shape = &circle;
    return m.attach(b, d, def.userData);
}

}  // namespace morvel::physics
