#pragma once
#include <memory>
#include <string>

#include "base/color.h"
#include "base/math.h"
#include "render/renderer.h"
#include "scene/transform.h"

namespace morvel::scene {

class Group;
class DrawContext;

/// Base of everything on screen. Public fields like a scripting engine's display objects;
/// positions in the parent's units (content units at the root), rotation in degrees.
/// Always held by shared_ptr (make_shared): removeSelf and the order calls need it.
class Node : public std::enable_shared_from_this<Node> {
public:
    virtual ~Node() = default;

    double x = 0, y = 0;
    /// Degrees, clockwise on screen.
    double rotation = 0;
    double xScale = 1, yScale = 1;
    /// Where (x, y) lies within the node's box, fractions 0 … 1 (0.5 = centre). Ignored by
    /// groups and meshes, whose origin is (x, y).
    double anchorX = 0.5, anchorY = 0.5;
    /// 0 … 1; multiplies down the tree. A node at 0 is skipped with its children.
    double alpha = 1;
    /// Multiplies the node's colours (and its children's, for a group).
    Color tint = colors::white;
    bool visible = true;
    /// Normal leaves a group's mode to its children; other modes override the parent's.
    render::BlendMode blend = render::BlendMode::Normal;
    std::string name;

    /// The group holding this node, or null. Cleared when the group lets go or dies.
    Group* parent() const { return parent_; }
    /// Takes the node out of its group (the node lives on while someone holds it).
    void removeSelf();
    /// Moves the node in front of / behind its siblings.
    void toFront();
    void toBack();

    /// Size in own units before scale (0 for nodes without a size).
    virtual double width() const { return 0; }
    virtual double height() const { return 0; }
    /// Resizes where the kind supports it (images, sprites, rects; circles take the
    /// diameter); a no-op for the others.
    virtual void setWidth(double) {}
    virtual void setHeight(double) {}
    /// False for groups and meshes: their anchor is their origin.
    virtual bool usesAnchor() const { return true; }

    /// Own space → parent space: translate(x, y) · rotate · scale · anchor offset. Own space
    /// spans (0, 0) … (width, height) for anchored nodes.
    Affine localTransform() const;
    /// Own space → content space (up through every parent).
    Affine contentTransform() const;
    /// A point of the node's own space (0, 0 = top-left of its box) in content units.
    Vec2 localToContent(Vec2 p) const { return contentTransform().apply(p); }
    /// A content point in the node's own space.
    Vec2 contentToLocal(Vec2 p) const { return contentTransform().inverse().apply(p); }
    /// The node's axis-aligned bounds in content units (empty for size-less nodes).
    Rect contentBounds() const;
    /// Bounds of the node's own geometry in its own space.
    virtual Rect localBounds() const;

    /// Appends the node's triangles; `world` maps own space to content, `color` is the
    /// composed tint with the composed alpha (straight). Called by SceneRenderer only.
    virtual void emit(DrawContext& ctx, const Affine& world, Color color, render::BlendMode mode) {}

private:
    friend class Group;
    Group* parent_ = nullptr;
};

using NodePtr = std::shared_ptr<Node>;

/// A node whose box has a size of its own, which tweens and callers may change: pictures,
/// rectangles, canvases and sprites.
class SizedNode : public Node {
public:
    double width() const override { return w_; }
    double height() const override { return h_; }
    void setWidth(double w) override { w_ = w; }
    void setHeight(double h) override { h_ = h; }

protected:
    explicit SizedNode(double w = 0, double h = 0) : w_(w), h_(h) {}
    double w_ = 0, h_ = 0;
};

}  // namespace morvel::scene
