/*
 * Builds triangles in the shared scratch list and hands them to the renderer. A node clears the
 * list, appends with quad() or vertex(), then calls flush(), which sends one batch with one
 * texture and blend mode.
 */
#include "scene/draw_context.h"

namespace morvel::scene {

render::Vertex DrawContext::vertex(const Affine& world, double px, double py, float u, float v, Color c) {
    const Vec2 p = world.apply({px, py});
    // Half-transparent pure red (1, 0, 0, 0.5) is stored as (0.5, 0, 0, 0.5).
    return {static_cast<float>(p.x), static_cast<float>(p.y), u, v, c.r * c.a, c.g * c.a, c.b * c.a, c.a};
}

void DrawContext::quad(const Affine& world, double x0, double y0, double x1, double y1, float u0, float v0,
                       float u1, float v1, Color c) {
    const render::Vertex a = vertex(world, x0, y0, u0, v0, c), b = vertex(world, x1, y0, u1, v0, c);
    const render::Vertex d = vertex(world, x0, y1, u0, v1, c), e = vertex(world, x1, y1, u1, v1, c);
    // Both triangles share the edge b–d and wind the same way.
    scratch.insert(scratch.end(), {a, b, d, b, e, d});
}

void DrawContext::flush(const render::TexturePtr& texture, render::BlendMode mode) {
    if (!scratch.empty()) renderer.drawTriangles(texture, mode, scratch.data(), scratch.size());
    scratch.clear();
}

}  // namespace morvel::scene
