#pragma once
#include "render/renderer.h"
#include "scene/draw_context.h"
#include "scene/group.h"

namespace morvel::scene {

/// Draws a node tree through a Renderer: children in order, hidden and alpha-0 subtrees
/// skipped, transforms, alpha and tint composed down the tree. The caller has begun the
/// frame (or a target) and set the projection; draw() does not end it.
class SceneRenderer {
public:
    /// Draws `root` (its own transform included) with content space as the base.
    void draw(Group& root, render::Renderer& renderer);
    /// Draws any subtree with an extra base transform and alpha (captures, canvases).
    void drawNode(Node& node, render::Renderer& renderer, const Affine& base = {}, double alpha = 1);
    /// Renders `node` where it stands in the scene (its parents' transforms, not their alpha)
    /// into a pixelW × pixelH picture of the content rectangle `area` (straight alpha, top
    /// row first, transparent where nothing is).
    /// Works inside or outside a frame; false on the null renderer.
    bool capture(Node& node, render::Renderer& renderer, const Rect& area, int pixelW, int pixelH,
                 render::Image& out);
    /// Nodes that emitted geometry in the last draw.
    int nodesDrawnLastTime() const { return nodesDrawn_; }

private:
    void walk(Node& node, DrawContext& ctx, const Affine& parentWorld, Color parentColor,
              render::BlendMode parentMode);

    std::vector<render::Vertex> scratch_;
    int nodesDrawn_ = 0;
};

}  // namespace morvel::scene
