/*
 * Draws a textured triangle strip by expanding it into separate triangles: each vertex after the
 * second forms one with the two before it, so 5 vertices make 3 triangles.
 */
#include "scene/mesh_node.h"

#include "scene/draw_context.h"

namespace morvel::scene {

Rect MeshNode::localBounds() const {
    Rect r;
    for (const Vec2& v : vertices) r.add(v);
    return r;
}

void MeshNode::emit(DrawContext& ctx, const Affine& world, Color color, render::BlendMode mode) {
    if (vertices.size() < 3) return;
    ctx.scratch.clear();
    // Mesh coordinates are relative to uvRect: 0.5 between u0 = 0.2 and u1 = 0.6 reads at 0.4.
    const float du = uvRect.u1 - uvRect.u0, dv = uvRect.v1 - uvRect.v0;
    auto vtx = [&](size_t i) {
        const Vec2 uv = i < uvs.size() ? uvs[i] : Vec2{};
        return DrawContext::vertex(world, vertices[i].x, vertices[i].y, uvRect.u0 + static_cast<float>(uv.x) * du,
                                   uvRect.v0 + static_cast<float>(uv.y) * dv, color);
    };
    for (size_t k = 0; k + 2 < vertices.size(); ++k) {
        ctx.scratch.push_back(vtx(k));
        ctx.scratch.push_back(vtx(k + 1));
        ctx.scratch.push_back(vtx(k + 2));
    }
    ctx.flush(texture, mode);
}

}  // namespace morvel::scene
