#pragma once
#include <string>

#include "scene/node.h"

namespace morvel::scene {

/// A picture drawn stretched over width × height units.
class ImageNode : public Node {
public:
    ImageNode() = default;
    /// `texture` may be null (no-draw mode): the node keeps its size and draws nothing.
    ImageNode(render::TexturePtr texture, double w, double h, std::string sourcePath = {})
        : texture(std::move(texture)), path(std::move(sourcePath)), w_(w), h_(h) {}

    render::TexturePtr texture;
    /// The file the picture came from (bundle-relative or absolute), for dumps and swaps.
    std::string path;

    double width() const override { return w_; }
    double height() const override { return h_; }
    void setWidth(double w) override { w_ = w; }
    void setHeight(double h) override { h_ = h; }
    void emit(DrawContext& ctx, const Affine& world, Color color, render::BlendMode mode) override;

private:
    double w_ = 0, h_ = 0;
};

using ImageNodePtr = std::shared_ptr<ImageNode>;

}  // namespace morvel::scene
