#pragma once
#include <optional>

#include "scene/node.h"

namespace morvel::scene {

/// A vertical two-colour gradient, top to bottom.
struct VerticalGradient {
    Color top, bottom;
};

/// A (rounded) rectangle, filled and optionally stroked; tessellated on the CPU.
class RectNode : public SizedNode {
public:
    RectNode() = default;
    RectNode(double w, double h, Color fill = colors::white) : SizedNode(w, h), fill(fill) {}

    /// Units; clamped to half the shorter side when drawn.
    double cornerRadius = 0;
    Color fill = colors::white;
    /// Replaces `fill` when set.
    std::optional<VerticalGradient> gradient;
    /// Image fill stretched over the rectangle, multiplied by the fill colour; null = none.
    render::TexturePtr fillTexture;
    Color stroke = colors::black;
    /// Units, centred on the edge; 0 = no stroke.
    double strokeWidth = 0;

    void emit(DrawContext& ctx, const Affine& world, Color color, render::BlendMode mode) override;

};

/// A filled, optionally stroked circle; its box is the diameter square.
class CircleNode : public Node {
public:
    CircleNode() = default;
    explicit CircleNode(double radius, Color fill = colors::white) : radius(radius), fill(fill) {}

    double radius = 0;
    Color fill = colors::white;
    Color stroke = colors::black;
    /// Units, centred on the edge; 0 = no stroke.
    double strokeWidth = 0;

    double width() const override { return 2 * radius; }
    double height() const override { return 2 * radius; }
    void setWidth(double w) override { radius = w / 2; }
    void setHeight(double h) override { radius = h / 2; }
    void emit(DrawContext& ctx, const Affine& world, Color color, render::BlendMode mode) override;
};

using RectNodePtr = std::shared_ptr<RectNode>;
using CircleNodePtr = std::shared_ptr<CircleNode>;

}  // namespace morvel::scene
