/*
 * Renders a layer in two stages: a cached picture of everything that has settled, and the moving
 * objects drawn over a copy of it. Added nodes join the painted group at once and also wait in
 * either the moving or the to-settle list. The next draw empties the to-settle list into the
 * cache, and settle() hands the moving ones over. Adding or settling does not itself ask for a
 * render, so callers follow up with changed().
 */
#include "studio/paint/layer_painter.h"

#include <algorithm>
#include <utility>

#include "scene/image_node.h"
#include "scene/scene_renderer.h"

namespace morvel::studio {

LayerPainter::LayerPainter(scene::CanvasNodePtr layer, int resolution) : layer_(std::move(layer)) {
    painted_ = std::make_shared<scene::Group>();
    painted_->name = "painted";
    painted_->x = painted_->y = resolution / 2.0;
    layer_->content->insert(painted_);
    // The lambda holds a bare this, so the drawer must be cleared before the painter dies, which
    // the destructor does.
    layer_->drawer = [this](render::Renderer& r, const render::RenderTargetPtr& t) { draw(r, t); };
    layer_->invalidate();
}

LayerPainter::~LayerPainter() {
    // The layer outlives the painting (the editor saves it): it goes back to plain renders.
    layer_->drawer = nullptr;
    layer_->invalidate();
}

void LayerPainter::add(const scene::NodePtr& node, bool moving) {
    painted_->insert(node);
    (moving ? moving_ : toSettle_).push_back(node);
}

void LayerPainter::settle() {
    toSettle_.insert(toSettle_.end(), moving_.begin(), moving_.end());
    moving_.clear();
}

void LayerPainter::redrawAll() { full_ = true; }

// Compares the direct children by identity and order only. A change inside a child goes unnoticed
// here and needs redrawAll().
bool LayerPainter::contentChanged() const {
    const auto& now = layer_->content->children();
    if (now.size() != contentAtFullRender_.size()) return true;
    for (size_t i = 0; i < now.size(); ++i)
        if (now[i].get() != contentAtFullRender_[i]) return true;
    return false;
}

void LayerPainter::drawNodes(render::Renderer& renderer, const std::vector<scene::NodePtr>& nodes) {
    const scene::Group& content = *layer_->content;
    const scene::Affine base = content.localTransform() * painted_->localTransform();
    scene::SceneRenderer draw;
    // A node taken out of the painted group since it was queued is skipped, so it is not drawn
    // from a stale list.
    for (const auto& node : nodes)
        if (node->parent() == painted_.get()) draw.drawNode(*node, renderer, base, content.alpha * painted_->alpha);
}

void LayerPainter::draw(render::Renderer& renderer, const render::RenderTargetPtr& target) {
    const double w = layer_->width(), h = layer_->height();
    if (!settled_ || settledOwner_ != &renderer || settled_->width() != target->width() ||
        settled_->height() != target->height()) {
        settled_ = renderer.createRenderTarget(target->width(), target->height());
        settledOwner_ = &renderer;
        full_ = true;
    }
    if (full_ || contentChanged()) {
        // Everything but the moving objects, from a clear picture.
        std::vector<bool> shown;
        // Hidden for this pass only, or they would be baked into the cache; their earlier
        // visibility is restored below.
        for (const auto& node : moving_) shown.push_back(std::exchange(node->visible, false));
        renderer.beginTarget(settled_, true, layer_->clearColor);
        renderer.setProjection(w, h);
        scene::SceneRenderer().draw(*layer_->content, renderer);
        renderer.endTarget();
        for (size_t i = 0; i < moving_.size(); ++i) moving_[i]->visible = shown[i];
        contentAtFullRender_.clear();
        for (const auto& child : layer_->content->children()) contentAtFullRender_.push_back(child.get());
        // The full render has already drawn these; keeping them would paint them twice.
        toSettle_.clear();
        full_ = false;
        ++fullRenders_;
    } else if (!toSettle_.empty()) {
        // No clearing here: new objects go on top of what the cache holds.
        renderer.beginTarget(settled_, false);
        renderer.setProjection(w, h);
        drawNodes(renderer, toSettle_);
        renderer.endTarget();
        toSettle_.clear();
    }
    // The layer's picture: the settled one copied over a clear target, the moving objects on it.
    renderer.beginTarget(target, true, colors::transparent);
    renderer.setProjection(w, h);
    scene::ImageNode copy(settled_->texture(), w, h);
    copy.anchorX = copy.anchorY = 0;
    scene::SceneRenderer().drawNode(copy, renderer);
    drawNodes(renderer, moving_);
    renderer.endTarget();
}

}  // namespace morvel::studio
