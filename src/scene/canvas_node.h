#pragma once
#include <functional>

#include "render/renderer.h"
#include "scene/group.h"
#include "scene/node.h"

namespace morvel::scene {

/// An off-screen picture of its own `content` group, drawn at width × height units and
/// re-rendered only after invalidate() (or when first drawn). Content coordinates are the
/// canvas's units with (0, 0) at its top-left corner.
class CanvasNode : public SizedNode {
public:
    /// `pixelsPerUnit` sets the raster: a 200 × 100 canvas at 2 renders 400 × 200 pixels.
    CanvasNode(double w, double h, double pixelsPerUnit = 1);

    /// What the canvas shows; change it, then invalidate().
    GroupPtr content = std::make_shared<Group>();
    /// The canvas's colour where nothing is drawn.
    Color clearColor = colors::transparent;
    /// False keeps what was rendered before and draws the content over it (painting).
    bool clearOnRender = true;

    /// When set, a render hands the canvas's target to this instead of drawing `content`
    /// into it: a painter that keeps what has settled draws only what is new.
    std::function<void(render::Renderer&, const render::RenderTargetPtr& target)> drawer;

    /// Asks for a re-render at the next draw.
    void invalidate() { dirty_ = true; }
    bool needsRender() const { return dirty_; }
    /// Renders now if needed (also usable outside a frame, e.g. before a read-back).
    void render(render::Renderer& renderer);
    /// Reads the canvas's pixels back (straight alpha); false on the null renderer.
    bool readBack(render::Renderer& renderer, render::Image& out);
    /// The off-screen target, null until first rendered.
    const render::RenderTargetPtr& target() const { return target_; }
    int pixelWidth() const;
    int pixelHeight() const;

    void emit(DrawContext& ctx, const Affine& world, Color color, render::BlendMode mode) override;

private:
    double rasterW_, rasterH_, pixelsPerUnit_;
    bool dirty_ = true;
    render::RenderTargetPtr target_;
    const render::Renderer* targetOwner_ = nullptr;
};

using CanvasNodePtr = std::shared_ptr<CanvasNode>;

}  // namespace morvel::scene
