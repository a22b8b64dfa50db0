#pragma once
#include <vector>

#include "render/renderer.h"
#include "scene/transform.h"

namespace morvel::scene {

/// What a node needs while it is drawn: the renderer and reusable vertex scratch space.
class DrawContext {
public:
    explicit DrawContext(render::Renderer& renderer) : renderer(renderer) {}

    render::Renderer& renderer;
    /// Cleared by each node before use; kept to avoid reallocating every frame.
    std::vector<render::Vertex> scratch;

    /// A vertex at own-space point (px, py) mapped by `world`, with texture (u, v) and a
    /// straight colour that is premultiplied here.
    static render::Vertex vertex(const Affine& world, double px, double py, float u, float v, Color c);
    /// Two triangles for the own-space box (x0, y0) … (x1, y1) with texture box (u0, v0) … (u1, v1).
    void quad(const Affine& world, double x0, double y0, double x1, double y1, float u0, float v0, float u1,
              float v1, Color c);
    /// Sends the scratch triangles and clears them.
    void flush(const render::TexturePtr& texture, render::BlendMode mode);
};

}  // namespace morvel::scene
