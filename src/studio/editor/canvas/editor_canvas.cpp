/*
 * Builds the square editing surface and keeps it in step with the finger and the slot's pictures.
 * build() puts a group inside a window canvas and the layers inside the group, so zooming moves
 * and scales the group while the window clips it. toLayer() undoes that placement for screen
 * points, and prepareDrawing() renders changed layers before the window draws them. The methods
 * share centre_, resolution and the layer pointers, which build() must set first and destroy()
 * empties again.
 */
#include "studio/editor/canvas/editor_canvas.h"

#include <filesystem>

#include "base/log.h"
#include "game/context/game_context.h"
#include "render/image.h"
#include "studio/editor/canvas/editor_geometry.h"

namespace fs = std::filesystem;

namespace morvel::studio {

namespace {
constexpr double kReferenceSide = 1000;
constexpr int kTiles = 17;
}  // namespace

// The raster is side × side units but shows 370 across: 1500 gives a scale of about 0.247, the
// reference layer's 1000 gives 0.37. Layers join the group one after another, so the order of the
// calls in build() is the drawing order.
scene::CanvasNodePtr EditorCanvas::makeLayer(game::GameContext& ctx, double side, const std::string& picture) {
    auto layer = std::make_shared<scene::CanvasNode>(side, side);
    layer->xScale = layer->yScale = kCanvasSide / side;
    if (!picture.empty()) {
        auto image = ctx.picture(picture, side, side);
        image->x = image->y = side / 2;
        layer->content->insert(image);
    }
    group->insert(layer);
    return layer;
}

void EditorCanvas::build(game::GameContext& ctx, scene::Group& parent, int slot, int R) {
    resolution = R;
    centre_ = {ctx.W() / 2, ctx.H() / 2};
    window = std::make_shared<scene::CanvasNode>(kCanvasSide, kCanvasSide, ctx.screen.pixelScale);
    window->name = "editorCanvas";
    window->x = centre_.x;
    window->y = centre_.y;
    parent.insert(window);
    group = std::make_shared<scene::Group>();
    window->content->insert(group);
    placeGroup(centre_);

    auto groundGroup = std::make_shared<scene::Group>();
    auto white = std::make_shared<scene::RectNode>(kCanvasSide, kCanvasSide, colors::white);
    white->cornerRadius = 8;
    groundGroup->insert(white);
    const double tile = kCanvasSide / kTiles;
    for (int i = 0; i < kTiles; ++i)
        for (int j = 0; j < kTiles; ++j) {
            auto t = ctx.picture("tex/userlevel_bg_white.png", tile, tile);
            // Tile centres run symmetrically around the group's origin: a tile is about 21.76
            // wide, so i = 0 stands at -174.1 and i = 16 at 174.1.
            t->x = -kCanvasSide / 2 + tile * (i + 0.5);
            t->y = -kCanvasSide / 2 + tile * (j + 0.5);
            groundGroup->insert(t);
        }
    group->insert(groundGroup);
    ground = groundGroup;

    const std::string n = std::to_string(slot);
    auto existing = [&](const std::string& name) {
        return ctx.storage.exists(name) ? ctx.storage.documentsPath(name) : std::string();
    };
    const std::string bg = existing("bg_" + n + ".png"), fg = existing("fg_" + n + ".png"),
                      eye = existing("eye_" + n + ".png");
    hasBackground = !bg.empty();
    hasEyePicture = !eye.empty();
    // A save writes these same names again, so cached copies are dropped before makeLayer() asks
    // for the pictures.
    for (const std::string& p : {bg, fg, eye})
        if (!p.empty()) ctx.assets.forget(p);
    background = makeLayer(ctx, R, bg);
    foreground = makeLayer(ctx, R, fg);
    eyes = makeLayer(ctx, R, eye);
    // Without a picture the eye layer stays hidden; saveCanvas() writes the eye picture only while
    // this layer is visible.
    eyes->visible = hasEyePicture;
    reference = makeLayer(ctx, kReferenceSide, "");
    loadReference(ctx, slot);
}

// Starts from an empty layer and null pictures, so that each early return leaves nothing of an
// earlier reference and hasReference is false.
void EditorCanvas::loadReference(game::GameContext& ctx, int slot) {
    reference->content->clear();
    greyReference.reset();
    photo.reset();
    const std::string name = "ref_" + std::to_string(slot) + ".png";
    hasReference = ctx.storage.exists(name);
    if (!hasReference) return;
    const std::string path = ctx.storage.documentsPath(name);
    render::Image img;
    if (!render::loadImage(path, img)) {
        log("editor: the reference picture " + name + " cannot be read; the canvas has none");
        hasReference = false;
        return;
    }
    render::Image grey = img;
    render::greyscale(grey);
    greyReference = std::make_shared<scene::ImageNode>(ctx.renderer ? ctx.renderer->createTexture(grey) : nullptr,
                                                       kReferenceSide, kReferenceSide, path);
    greyReference->x = greyReference->y = kReferenceSide / 2;
    reference->content->insert(greyReference);
    // The photo shows a copy, so the reference picture can be written while it is on screen.
    const std::string cache = ctx.storage.tempPath("refCache.png");
    std::error_code ec;
    fs::copy_file(path, cache, fs::copy_options::overwrite_existing, ec);
    // The temporary name is the same for each slot, so a copy cached earlier could show the wrong
    // photo.
    ctx.assets.forget(cache);
    photo = ctx.picture(ec ? path : cache, kReferenceSide, kReferenceSide);
    photo->x = photo->y = kReferenceSide / 2;
    photo->visible = false;
    reference->content->insert(photo);
    reference->invalidate();
}

void EditorCanvas::refreshGreyReference(game::GameContext& ctx, int slot) {
    const std::string name = "ref_" + std::to_string(slot) + ".png";
    if (!reference || !ctx.storage.exists(name)) return;
    const std::string path = ctx.storage.documentsPath(name);
    render::Image grey;
    if (!render::loadImage(path, grey)) return;
    render::greyscale(grey);
    // A grey picture hidden by placePhoto() stays hidden; with none before, the new one is shown.
    const bool shown = !greyReference || greyReference->visible;
    if (greyReference) greyReference->removeSelf();
    greyReference = std::make_shared<scene::ImageNode>(ctx.renderer ? ctx.renderer->createTexture(grey) : nullptr,
                                                       kReferenceSide, kReferenceSide, path);
    greyReference->x = greyReference->y = kReferenceSide / 2;
    greyReference->visible = shown;
    // Index 0 keeps it behind the photo, which may already stand in the layer.
    reference->content->insertAt(0, greyReference);
    reference->invalidate();
}

bool EditorCanvas::placePhoto(game::GameContext& ctx, const std::string& path) {
    render::Image img;
    if (!render::loadImage(path, img) || img.empty()) {
        log("editor: the picture " + path + " cannot be read; the reference photo stays as it was");
        return false;
    }
    const bool wide = img.width > img.height;
    // The longer side becomes 1000: 2000 × 1500 pixels give 1000 × 750 units, 1500 × 2000 give 750
    // × 1000. The double constant stands first, so the division is not cut to whole numbers.
    const double w = wide ? kReferenceSide : kReferenceSide * img.width / img.height;
    const double h = wide ? kReferenceSide * img.height / img.width : kReferenceSide;
    if (photo) photo->removeSelf();
    photo = std::make_shared<scene::ImageNode>(ctx.renderer ? ctx.renderer->createTexture(img) : nullptr, w, h, path);
    photo->x = photo->y = kReferenceSide / 2;
    reference->content->insert(photo);
    if (greyReference) greyReference->visible = false;
    reference->invalidate();
    hasReference = true;
    return true;
}

void EditorCanvas::placeGroup(Vec2 screen) {
    group->x = screen.x - (centre_.x - kCanvasSide / 2);
    group->y = screen.y - (centre_.y - kCanvasSide / 2);
}

// Undoes placeGroup(), so both must use the same corner offset: with centre_.x at 500, screen x
// 600 is stored as 285 and read back as 600.
Vec2 EditorCanvas::screenPosition() const {
    return {group->x + centre_.x - kCanvasSide / 2, group->y + centre_.y - kCanvasSide / 2};
}

void EditorCanvas::prepareDrawing(game::GameContext& ctx) {
    if (!window || !ctx.renderer) return;
    for (const auto& layer : {background, foreground, eyes, reference})
        if (layer->needsRender()) layer->render(*ctx.renderer);
    window->invalidate();
}

// The eye tweens are ended while eyes is still set. Clearing it also makes a waiting rest timer
// from lookAtFinger() give up, because the layer it kept no longer matches.
void EditorCanvas::destroy(game::GameContext& ctx) {
    if (eyes) ctx.tweens.cancelAll(eyes);
    if (window) window->removeSelf();
    window = nullptr;
    group.reset();
    ground.reset();
    background = foreground = eyes = reference = nullptr;
    greyReference = photo = nullptr;
}

// The ground goes back last, since the layer sent back just before would otherwise lie under it.
// With behind the order becomes ground, foreground, background; eyes and reference keep their
// places in front.
void EditorCanvas::orderLayers(bool behind) {
    (behind ? foreground : background)->toBack();
    ground->toBack();
}

void EditorCanvas::zoom(Vec2 centre) {
    group->xScale = group->yScale = 2;
    maskScale = 0.25;
    placeGroup(centre);
    // The mask scale halves as the layers double, and the offset is half the canvas's shift the
    // other way: 100 to the right gives -50.
    maskOffset = {-0.5 * (centre.x - centre_.x), -0.5 * (centre.y - centre_.y)};
}

void EditorCanvas::resetZoom() {
    group->xScale = group->yScale = 1;
    maskScale = 0.5;
    placeGroup(centre_);
    maskOffset = {};
}

bool EditorCanvas::contains(Vec2 screen) const {
    if (!group) return false;
    // The canvas shows through its window at the screen's centre, zoomed or not.
    const double half = kCanvasSide / 2;
    return std::abs(screen.x - centre_.x) <= half && std::abs(screen.y - centre_.y) <= half;
}

Vec2 EditorCanvas::toLayer(Vec2 screen) const {
    // Screen units per layer unit: at R = 1500 and scale 1 it is about 0.247, so 37 units on
    // screen are 150 in the layer, and 75 when zoomed.
    const double perUnit = group->xScale * kCanvasSide / resolution;
    const Vec2 at = screenPosition();
    return {(screen.x - at.x) / perUnit, (screen.y - at.y) / perUnit};
}

void EditorCanvas::lookAtFinger(game::GameContext& ctx, Vec2 screen) {
    if (!eyes) return;
    // Counted on each call, not just on rests, so that a later movement makes a waiting timer out
    // of date.
    const int rest = ++eyeRests_;
    if (screen.x == 0 && screen.y == 0) {
        const double delay = ctx.rng.intIn(300, 600);
        ctx.timers.after(delay, [this, &ctx, rest, layer = eyes] {
            if (rest != eyeRests_ || eyes != layer) return;  // the finger came back meanwhile
            ctx.tweens.to(layer, {{scene::TweenProp::X, 0}, {scene::TweenProp::Y, 0}}, 80, 0, scene::Easing::InOutSine);
        });
        return;
    }
    // A return to rest still under way would overwrite the position set below on the next update.
    ctx.tweens.cancelAll(eyes);
    const Vec2 o = eyeOffset(toLayer(screen));
    eyes->x = o.x;
    eyes->y = o.y;
}

nlohmann::json EditorCanvas::dump() const {
    nlohmann::json j;
    if (!group) return j;
    auto order = nlohmann::json::array();
    for (const auto& c : group->children()) {
        // Children are told apart by pointer, so the list gives the real drawing order from back
        // to front.
        if (c == ground) order.push_back("ground");
        else if (c == background) order.push_back("background");
        else if (c == foreground) order.push_back("foreground");
        else if (c == eyes) order.push_back("eyes");
        else if (c == reference) order.push_back("reference");
    }
    j["order"] = order;
    j["scale"] = group->xScale;
    j["x"] = screenPosition().x;
    j["y"] = screenPosition().y;
    j["maskScale"] = maskScale;
    j["maskOffset"] = {maskOffset.x, maskOffset.y};
    j["alpha"] = {{"background", background->alpha}, {"foreground", foreground->alpha}, {"eyes", eyes->alpha},
                  {"reference", reference->alpha}};
    j["eyesVisible"] = eyes->visible;
    j["eyes"] = {eyes->x, eyes->y};
    j["hasBackground"] = hasBackground;
    j["hasReference"] = hasReference;
    j["greyReferenceShown"] = greyReference != nullptr && greyReference->visible && reference->visible;
    j["resolution"] = resolution;
    if (photo)
        j["photo"] = {{"x", photo->x}, {"y", photo->y}, {"shownWidth", photoShownWidth()}, {"visible", photo->visible}};
    return j;
}

}  // namespace morvel::studio
