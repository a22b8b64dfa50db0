/*
 * Walks a node tree depth first, composing transform, colour and blend mode from parent to child,
 * and has each visible leaf emit its own geometry. Both draw and capture go through drawNode,
 * which sets up the DrawContext and the starting state; capture adds a render target around it and
 * a readback.
 */
#include "scene/scene_renderer.h"

namespace morvel::scene {

void SceneRenderer::draw(Group& root, render::Renderer& renderer) { drawNode(root, renderer); }

void SceneRenderer::drawNode(Node& node, render::Renderer& renderer, const Affine& base, double alpha) {
    DrawContext ctx(renderer);
    // Lends the member buffer to the context and swaps it back afterwards, so its capacity is
    // reused by the next draw.
    ctx.scratch.swap(scratch_);
    // This also runs for captures, so a capture replaces the count of the previous draw.
    nodesDrawn_ = 0;
    walk(node, ctx, base, Color(1, 1, 1, static_cast<float>(alpha)), render::BlendMode::Normal);
    ctx.scratch.swap(scratch_);
}

bool SceneRenderer::capture(Node& node, render::Renderer& renderer, const Rect& area, int pixelW, int pixelH,
                            render::Image& out) {
    out = render::Image();
    if (area.empty() || pixelW <= 0 || pixelH <= 0) return false;
    auto target = renderer.createRenderTarget(pixelW, pixelH);
    renderer.beginTarget(target, true, colors::transparent);
    renderer.setProjection(area.width(), area.height());
    const Affine parent = node.parent() ? node.parent()->contentTransform() : Affine{};
    // Shifts the area's top-left to (0, 0), where the projection begins. The node's own transform
    // is not in `parent` because walk applies it.
    drawNode(node, renderer, Affine::translate(-area.xMin, -area.yMin) * parent);
    // The pixels have to be read before endTarget, while the target is still current.
    const bool ok = renderer.readPixels(out);
    renderer.endTarget();
    return ok;
}

void SceneRenderer::walk(Node& node, DrawContext& ctx, const Affine& parentWorld, Color parentColor,
                         render::BlendMode parentMode) {
    if (!node.visible || node.alpha <= 0 || parentColor.a <= 0) return;
    const Color c{parentColor.r * node.tint.r, parentColor.g * node.tint.g, parentColor.b * node.tint.b,
                  parentColor.a * node.tint.a * static_cast<float>(node.alpha)};
    // Checked again because a tint with zero alpha also hides the whole subtree.
    if (c.a <= 0) return;
    const Affine world = parentWorld * node.localTransform();
    const render::BlendMode mode = node.blend == render::BlendMode::Normal ? parentMode : node.blend;
    if (auto* group = dynamic_cast<Group*>(&node)) {
        // Drawing never changes the tree, so the children are walked in place.
        for (const NodePtr& child : group->children()) walk(*child, ctx, world, c, mode);
        return;
    }
    node.emit(ctx, world, c, mode);
    ++nodesDrawn_;
}

}  // namespace morvel::scene
