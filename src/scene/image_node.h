#pragma once
#include <string>

#include "scene/node.h"

namespace morvel::scene {

/// A picture drawn stretched over width × height units.
class ImageNode : public SizedNode {
public:
    ImageNode() = default;
    /// `texture` may be null (no-draw mode): the node keeps its size and draws nothing.
    ImageNode(render::TexturePtr texture, double w, double h, std::string sourcePath = {})
        : SizedNode(w, h), texture(std::move(texture)), path(std::move(sourcePath)) {}

    render::TexturePtr texture;
    /// The file the picture came from (bundle-relative or absolute), for dumps and swaps.
    std::string path;

    void emit(DrawContext& ctx, const Affine& world, Color color, render::BlendMode mode) override;

};

using ImageNodePtr = std::shared_ptr<ImageNode>;

}  // namespace morvel::scene
