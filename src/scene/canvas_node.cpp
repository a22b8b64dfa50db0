/*
 * Keeps an off-screen picture and draws it as one quad. emit() and readBack() both go through
 * render(), which returns early while the target is current, so a canvas that does not change
 * costs a single textured quad a frame. A redraw goes to `drawer` when that is set, else to a
 * nested SceneRenderer over `content`.
 */
#include "scene/canvas_node.h"

#include <algorithm>
#include <cmath>

#include "scene/draw_context.h"
#include "scene/scene_renderer.h"

namespace morvel::scene {

CanvasNode::CanvasNode(double w, double h, double pixelsPerUnit)
    : SizedNode(w, h), rasterW_(w), rasterH_(h), pixelsPerUnit_(pixelsPerUnit > 0 ? pixelsPerUnit : 1) {}

int CanvasNode::pixelWidth() const { return std::max(1, static_cast<int>(std::lround(rasterW_ * pixelsPerUnit_))); }
int CanvasNode::pixelHeight() const { return std::max(1, static_cast<int>(std::lround(rasterH_ * pixelsPerUnit_))); }

void CanvasNode::render(render::Renderer& renderer) {
    // A target made by another renderer is replaced, and the new one starts without content, so a
    // redraw is forced.
    if (!target_ || targetOwner_ != &renderer) {
        target_ = renderer.createRenderTarget(pixelWidth(), pixelHeight());
        targetOwner_ = &renderer;
        dirty_ = true;
    }
    if (!dirty_) return;
    // Cleared before drawing, so that an invalidate() made by the drawer or the content asks for
    // another render.
    dirty_ = false;
    if (drawer) {
        drawer(renderer, target_);
        return;
    }
    renderer.beginTarget(target_, clearOnRender, clearColor);
    renderer.setProjection(rasterW_, rasterH_);
    SceneRenderer().draw(*content, renderer);
    renderer.endTarget();
}

bool CanvasNode::readBack(render::Renderer& renderer, render::Image& out) {
    render(renderer);
    // Without clearing, or the pixels just rendered would be lost before they are read.
    renderer.beginTarget(target_, false);
    const bool ok = renderer.readPixels(out);
    renderer.endTarget();
    return ok;
}

void CanvasNode::emit(DrawContext& ctx, const Affine& world, Color color, render::BlendMode mode) {
    if (w_ <= 0 || h_ <= 0) return;
    render(ctx.renderer);
    ctx.scratch.clear();
    ctx.quad(world, 0, 0, w_, h_, 0, 0, 1, 1, color);
    ctx.flush(target_->texture(), mode);
}

}  // namespace morvel::scene
