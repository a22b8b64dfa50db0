/*
 * Shows where the object will stand in the level and turns finger moves and size steps into a
 * Placement. rebuild() flattens the canvas's visible layers into one picture and sets it from the
 * record; drag(), smaller() and bigger() then change picture_ and width_, and place() turns these
 * into a new zoom. build() must come first, and rebuild() before drag() or place(), as both move
 * the captured picture.
 */
#include "studio/editor/canvas/position_preview.h"

#include "game/context/game_context.h"

namespace morvel::studio {

namespace {
constexpr double kHalf = kCanvasSide / 2;

// A picture of one layer as it stands now, for the capture.
void addLayerPicture(scene::Group& into, const scene::CanvasNodePtr& layer, render::Renderer* renderer) {
    if (!layer->visible || layer->alpha <= 0) return;
    // Rendered now, because the capture draws the layer's finished texture and would otherwise
    // show its last state.
    if (renderer) layer->render(*renderer);
    auto shot = std::make_shared<scene::ImageNode>(layer->target() ? layer->target()->texture() : nullptr, kCanvasSide,
                                                   kCanvasSide);
    shot->x = shot->y = kHalf;
    shot->alpha = layer->alpha;
    into.insert(shot);
}
}  // namespace

void PositionPreview::build(game::GameContext& ctx, scene::Group& parent) {
    canvas_ = std::make_shared<scene::CanvasNode>(kCanvasSide, kCanvasSide, ctx.screen.pixelScale);
    canvas_->x = ctx.W() / 2;
    canvas_->y = ctx.H() / 2;
    canvas_->name = "positionPreview";
    auto white = std::make_shared<scene::RectNode>(kCanvasSide, kCanvasSide, colors::white);
    white->cornerRadius = 8;
    white->x = white->y = kHalf;
    canvas_->content->insert(white);
    group_ = std::make_shared<scene::Group>();
    group_->x = 0;  // the preview's left edge
    group_->y = kHalf;
    canvas_->content->insert(group_);
    pan_ = ctx.picture("tex/editor_pan.png", 150, 150);
    pan_->anchorX = 0.13;
    pan_->anchorY = 0.30;
    group_->insert(pan_);
    canvas_->visible = false;
    parent.insert(canvas_);
}

void PositionPreview::destroy() {
    if (canvas_) canvas_->removeSelf();
    canvas_ = capture_ = nullptr;
    group_.reset();
    pan_.reset();
}

void PositionPreview::setVisible(bool on) {
    if (canvas_) canvas_->visible = on;
}

Placement PositionPreview::rebuild(game::GameContext& ctx, EditorCanvas& canvas, const UserLevelFile& record, bool behind) {
    if (capture_) capture_->removeSelf();
    // The order is set before the children are read, since the capture is filled in their order.
    canvas.orderLayers(behind);
    // The canvas as it stands (the reference layer hidden), in its own order, at scale 1.
    capture_ = std::make_shared<scene::CanvasNode>(kCanvasSide, kCanvasSide, ctx.screen.pixelScale);
    for (const auto& child : canvas.group->children()) {
        if (child == canvas.background || child == canvas.foreground || child == canvas.eyes)
            addLayerPicture(*capture_->content, std::static_pointer_cast<scene::CanvasNode>(child), ctx.renderer);
    }
    // Needed before canvas_ draws the capture, as canvases do not nest while drawing.
    if (ctx.renderer) capture_->render(*ctx.renderer);
    group_->insert(capture_);
    pan_->alpha = behind ? 0.3 : 1;
    // The new capture was inserted last and would otherwise cover the pan marker.
    pan_->toFront();
    // Stage units become preview units: a record at x 375 with size 250 gives 300 and 200.
    picture_ = {kPreviewPerStage * record.x, kPreviewPerStage * record.y};
    width_ = kPreviewPerStage * record.size;
    const Placement p = placementFor(picture_.x, picture_.y, width_);
    apply(ctx, p, false);
    return p;
}

void PositionPreview::apply(game::GameContext& ctx, const Placement& p, bool animated) {
    capture_->x = picture_.x;
    capture_->y = picture_.y;
    capture_->setWidth(width_);
    capture_->setHeight(width_);
    // A zoom still running would overwrite the values set here. The picture itself jumps to its
    // place; only the group is animated.
    ctx.tweens.cancelAll(group_);
    if (animated) {
        ctx.tweens.to(group_,
                      {{scene::TweenProp::XScale, p.previewZoom}, {scene::TweenProp::YScale, p.previewZoom},
                       {scene::TweenProp::Y, kHalf + p.previewY}},
                      400, 0, scene::Easing::InOutSine);
    } else {
        group_->xScale = group_->yScale = p.previewZoom;
        group_->y = kHalf + p.previewY;
    }
}

void PositionPreview::drag(Vec2 screenDelta) {
    // Screen motion is divided by the zoom so the picture keeps up with the finger: 10 units at
    // zoom 0.5 move it by 20. The zoom itself waits for place().
    const double s = group_->xScale;
    picture_ = clampPreviewDrag({picture_.x + screenDelta.x / s, picture_.y + screenDelta.y / s});
    capture_->x = picture_.x;
    capture_->y = picture_.y;
}

// Changes width_ alone; the picture shows it once place() applies it.
bool PositionPreview::smaller() {
    auto w = smallerPreviewWidth(width_);
    if (w) width_ = *w;
    return w.has_value();
}

bool PositionPreview::bigger() {
    auto w = biggerPreviewWidth(width_);
    if (w) width_ = *w;
    return w.has_value();
}

Placement PositionPreview::place(game::GameContext& ctx) {
    const Placement p = placementFor(picture_.x, picture_.y, width_);
    apply(ctx, p, true);
    return p;
}

void PositionPreview::frame(game::GameContext& ctx) {
    if (visible()) canvas_->invalidate();
}

nlohmann::json PositionPreview::dump() const {
    nlohmann::json j;
    if (!canvas_) return j;
    j["visible"] = canvas_->visible;
    j["groupScale"] = group_->xScale;
    // Without the half side this equals previewY once the group has come to rest.
    j["groupY"] = group_->y - kHalf;
    j["panAlpha"] = pan_->alpha;
    j["picture"] = {{"x", picture_.x}, {"y", picture_.y}, {"width", width_}};
    return j;
}

}  // namespace morvel::studio
