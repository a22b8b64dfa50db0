#pragma once
#include <string>
#include <vector>

#include "scene/node.h"
#include "scene/sprite_node.h"

namespace morvel::scene {

/// A textured triangle strip whose vertices may change every frame. Vertices are in the
/// node's own space with (x, y) as their origin (no anchor); uvs are fractions of `uvRect`
/// (0, 0 = its top-left), one per vertex.
class MeshNode : public Node {
public:
    MeshNode() = default;
    MeshNode(render::TexturePtr texture, std::vector<Vec2> vertices, std::vector<Vec2> uvs)
        : texture(std::move(texture)), vertices(std::move(vertices)), uvs(std::move(uvs)) {}

    /// Null draws the strip in the tint colour alone.
    render::TexturePtr texture;
    /// The part of the texture the uvs span (a sheet frame: ImageSheet::uvRect).
    UvRect uvRect;
    /// The file the texture came from (bundle-relative), for the texture memory count.
    std::string path;
    /// Strip order: triangle k is vertices k, k + 1, k + 2.
    std::vector<Vec2> vertices;
    /// Missing uvs count as (0, 0).
    std::vector<Vec2> uvs;

    /// Width/height of the vertices' bounds.
    double width() const override { return localBounds().width(); }
    double height() const override { return localBounds().height(); }
    bool usesAnchor() const override { return false; }
    Rect localBounds() const override;
    void emit(DrawContext& ctx, const Affine& world, Color color, render::BlendMode mode) override;
};

using MeshNodePtr = std::shared_ptr<MeshNode>;

}  // namespace morvel::scene
