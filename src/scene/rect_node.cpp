/*
 * Tessellates rectangles and circles into triangles, the fill first and the stroke over it. Each
 * emit builds outlines as point lists, turns them into triangles with fan for fills or ring for
 * strokes, and collects these in the context's shared scratch buffer. The buffer has to be cleared
 * before each part and flushed after it, because fill and stroke are separate draws that may
 * differ in texture. Node and parent colours are multiplied into the vertices here.
 */
#include "scene/rect_node.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "scene/draw_context.h"
#include "base/trig.h"

namespace morvel::scene {

namespace {

Color times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Blends all four channels, alpha included; t outside 0 … 1 gives the nearer end colour.
Color mix(Color a, Color b, double t) {
    const float f = static_cast<float>(std::clamp(t, 0.0, 1.0));
    return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f};
}

/// Points per rounded corner: enough that a corner never looks polygonal at phone sizes.
int cornerSegments(double radius) { return std::clamp(static_cast<int>(radius / 2) + 2, 3, 16); }

/// Clockwise outline of the rounded box (x0, y0) … (x1, y1) with corner radius r (may be
/// 0). Always `4 * (segs + 1)` points so an inner and outer outline pair up for a stroke.
std::vector<Vec2> roundedOutline(double x0, double y0, double x1, double y1, double r, int segs) {
    std::vector<Vec2> pts;
    pts.reserve(4 * (segs + 1));
    // The radius is cut to half of the shorter side, so a 40 × 20 box asked for 15 gets 10, and a
    // negative result becomes 0.
    r = std::max(0.0, std::min({r, (x1 - x0) / 2, (y1 - y0) / 2}));
    // Top-right, bottom-right, bottom-left, top-left: this order has to match the start angle
    // below, which advances a quarter turn per corner.
    const Vec2 centres[4] = {{x1 - r, y0 + r}, {x1 - r, y1 - r}, {x0 + r, y1 - r}, {x0 + r, y0 + r}};
    for (int corner = 0; corner < 4; ++corner) {
        const double start = -kPi / 2 + corner * kPi / 2;  // top-right corner starts pointing up
        // Both ends of the arc are included, giving segs + 1 points per corner. With r = 0 they
        // all coincide on the corner, which keeps the point count unchanged.
        for (int i = 0; i <= segs; ++i) {
            // segs must be at least 1, since 0 would divide zero by zero here.
            const double a = start + (kPi / 2) * i / segs;
            pts.push_back({centres[corner].x + r * trig::cos(a), centres[corner].y + r * trig::sin(a)});
        }
    }
    return pts;
}

std::vector<Vec2> circleOutline(double cx, double cy, double r, int n) {
    std::vector<Vec2> pts(n);
    for (int i = 0; i < n; ++i) {
        // Starts at the rightmost point and goes clockwise on screen. The first point is not
        // repeated at the end; fan and ring close the loop themselves.
        const double a = 2 * kPi * i / n;
        pts[i] = {cx + r * trig::cos(a), cy + r * trig::sin(a)};
    }
    return pts;
}

/// Triangle fan of a convex outline around `centre`; colour and uv from the point.
template <typename ColorAt>
void fan(DrawContext& ctx, const Affine& world, Vec2 centre, const std::vector<Vec2>& pts, double w, double h,
         ColorAt colorAt) {
    auto vtx = [&](Vec2 p) {
        // Texture coordinates are the position as a fraction of the box, so a point at x = 25 in a
        // width of 100 gets u = 0.25. A box side of 0 gives 0 instead of a division by zero.
        return DrawContext::vertex(world, p.x, p.y, static_cast<float>(w > 0 ? p.x / w : 0),
                                   static_cast<float>(h > 0 ? p.y / h : 0), colorAt(p));
    };
    const render::Vertex c = vtx(centre);
    for (size_t i = 0; i < pts.size(); ++i) {
        ctx.scratch.push_back(c);
        ctx.scratch.push_back(vtx(pts[i]));
        // The modulo joins the last point back to the first, closing the shape.
        ctx.scratch.push_back(vtx(pts[(i + 1) % pts.size()]));
    }
}

/// Quads between two closed outlines with the same point count.
void ring(DrawContext& ctx, const Affine& world, const std::vector<Vec2>& outer, const std::vector<Vec2>& inner,
          Color c) {
    // Indexes both outlines by the outer one's size, so the inner one must have at least as many
    // points and start at the same angle.
    for (size_t i = 0; i < outer.size(); ++i) {
        const size_t j = (i + 1) % outer.size();
        const render::Vertex a = DrawContext::vertex(world, outer[i].x, outer[i].y, 0, 0, c);
        const render::Vertex b = DrawContext::vertex(world, outer[j].x, outer[j].y, 0, 0, c);
        const render::Vertex d = DrawContext::vertex(world, inner[i].x, inner[i].y, 0, 0, c);
        const render::Vertex e = DrawContext::vertex(world, inner[j].x, inner[j].y, 0, 0, c);
        // Two triangles, a-b-d and b-e-d, share the diagonal from the next outer point to the
        // current inner one.
        ctx.scratch.insert(ctx.scratch.end(), {a, b, d, b, e, d});
    }
}

}  // namespace

void RectNode::emit(DrawContext& ctx, const Affine& world, Color color, render::BlendMode mode) {
    if (w_ <= 0 || h_ <= 0) return;
    // The size check above guarantees that the upper bound is positive, as clamp needs a range
    // that is not reversed.
    const double r = std::clamp(cornerRadius, 0.0, std::min(w_, h_) / 2);
    const int segs = r > 0 ? cornerSegments(r) : 0;
    // One visible end is enough for a gradient to be drawn, since the other may fade to
    // transparent.
    const bool hasFill = gradient ? (gradient->top.a > 0 || gradient->bottom.a > 0) : fill.a > 0;
    if (hasFill) {
        ctx.scratch.clear();
        // A plain box needs only one quad; a gradient has to take the fan path because quad is
        // given a single colour.
        if (r <= 0 && !gradient) {
            ctx.quad(world, 0, 0, w_, h_, 0, 0, 1, 1, times(fill, color));
        } else {
            const std::vector<Vec2> pts = r > 0 ? roundedOutline(0, 0, w_, h_, r, segs)
                                                : std::vector<Vec2>{{0, 0}, {w_, 0}, {w_, h_}, {0, h_}};
            const double h = h_;
            // Colour is linear in y at every vertex, the centre included, so interpolating across
            // the triangles reproduces the vertical gradient.
            fan(ctx, world, {w_ / 2, h_ / 2}, pts, w_, h_, [&](Vec2 p) {
                return times(gradient ? mix(gradient->top, gradient->bottom, p.y / h) : fill, color);
            });
        }
        ctx.flush(fillTexture, mode);
    }
    if (strokeWidth > 0 && stroke.a > 0) {
        // Half of the stroke lies on each side of the edge: a strokeWidth of 4 puts the outlines 2
        // units outside and 2 units inside.
        const double s = strokeWidth / 2;
        // Inner and outer outlines pair up point by point, so both use the outer's segments.
        const int n = r > 0 ? cornerSegments(r + s) : 1;
        ctx.scratch.clear();
        // Rounded corners use r + s outside and r - s inside, so both arcs share a centre and the
        // stroke keeps its width around the bend. Square corners stay square.
        ring(ctx, world, roundedOutline(-s, -s, w_ + s, h_ + s, r > 0 ? r + s : 0, n),
             roundedOutline(s, s, w_ - s, h_ - s, std::max(0.0, r - s), n), times(stroke, color));
        ctx.flush(nullptr, mode);
    }
}

void CircleNode::emit(DrawContext& ctx, const Affine& world, Color color, render::BlendMode mode) {
    if (radius <= 0) return;
    // The determinant is the factor by which the transform changes area, so its root is an average
    // scale that ignores rotation and mirroring.
    const double scale = std::sqrt(std::abs(world.a * world.d - world.b * world.c));
    // One point per unit of on-screen radius, within limits: radius 40 at scale 2 gives 80 points,
    // while radius 10 at scale 1 is raised to 32.
    const int n = std::clamp(static_cast<int>(radius * scale), 32, 128);
    if (fill.a > 0) {
        ctx.scratch.clear();
        const Color c = times(fill, color);
        fan(ctx, world, {radius, radius}, circleOutline(radius, radius, radius, n), 2 * radius, 2 * radius,
            [&](Vec2) { return c; });
        ctx.flush(nullptr, mode);
    }
    if (strokeWidth > 0 && stroke.a > 0) {
        const double s = strokeWidth / 2;
        ctx.scratch.clear();
        // The inner radius stops at 0, so a stroke wider than the diameter closes over the centre:
        // radius 5 with strokeWidth 20 gives outlines at 15 and 0.
        ring(ctx, world, circleOutline(radius, radius, radius + s, n),
             circleOutline(radius, radius, std::max(0.0, radius - s), n), times(stroke, color));
        ctx.flush(nullptr, mode);
    }
}

}  // namespace morvel::scene
