/*
 * Holds the painting state of one editor visit and turns touches into nodes on three layers. Taps
 * on the controls set the current colour and brush; a canvas touch opens a stroke, passes its
 * points to paintPoint, and drops the stroke's working state when it ends. Painted nodes are
 * appended to one list, and each stroke remembers the list's length at its start, which is what
 * undo works from. Objects painted with the reference picture also switch between waiting and
 * filled, so a newly saved picture can replace the old one without painting them again.
 */
#include "studio/paint/paint_session.h"

#include <cmath>

#include "base/log.h"
#include "studio/paint/paint_session_impl.h"

namespace morvel::studio {

namespace {

constexpr const char* kSheet = "tex/editor_sheet.png";

// These are the names dump() writes; a value outside the enum gives an empty name.
const char* layerName(LayerId id) {
    switch (id) {
        case LayerId::Background: return "background";
        case LayerId::Foreground: return "foreground";
        case LayerId::Eyes: return "eyes";
    }
    return "";
}

// Replaces the first '#' alone and returns a text without one unchanged: "a # b #" with 7 becomes
// "a 7 b #".
std::string replaceHash(std::string text, int n) {
    const auto at = text.find('#');
    if (at != std::string::npos) text.replace(at, 1, std::to_string(n));
    return text;
}

}  // namespace

PaintSession::Impl::Impl(game::GameContext& c, PaintLayers l, int s, bool hasReference)
    : ctx(c), layers(std::move(l)), slot(s), referenceAvailable(hasReference) {
    // The order must follow the values of LayerId, because painter() uses the id as an index into
    // painters.
    const auto table = {layers.background, layers.foreground, layers.eyes};
    size_t i = 0;
    for (const auto& layer : table) painters[i++] = std::make_unique<LayerPainter>(layer, layers.resolution);
    sheet = ctx.sheet(kSheet, 640, 640, 64, 64, 100);
    // One counter per entry of the colour table, since nextColor() indexes it with the current
    // colour.
    gradientSteps.assign(editorColorData().size(), 0);
    const int image = colorIndex("image");
    const bool imageOpen = colorUnlocked(editorColorData()[static_cast<size_t>(image)], ctx.saved.progress.lastLevelAbs);
    // The visit starts on the image colour if its picture exists and the player's progress has
    // unlocked it, otherwise on black.
    color = referenceAvailable && imageOpen ? image : colorIndex("black");
}

// Loads on first use and keeps the texture. A failure is not remembered, so the next call tries
// the file and logs again.
const render::TexturePtr& PaintSession::Impl::referencePicture() {
    if (!reference && ctx.renderer) {
        const std::string path = ctx.storage.documentsPath(referenceName());
        if (ctx.assets.loadImage(path))
            reference = ctx.assets.texture(path);
        else
            log("paint: the reference picture " + referenceName() + " cannot be read; image paint shows red");
    }
    return reference;
}

// Returns an index, not a reference: the vector may move its elements when it grows, while an
// index stays right because objects are never taken out.
size_t PaintSession::Impl::add(LayerId layer, const scene::NodePtr& node, const char* kind, bool moving) {
    painter(layer).add(node, moving);
    objects.push_back({node, layer, kind, nullptr, false, 0});
    return objects.size() - 1;
}

void PaintSession::Impl::fillImage(PaintedObject& object) {
    // The first call finds the mesh and stores it. From then on a set imageFill marks the object
    // as image-painted for the reset, the refill and the dump; a node that is no mesh stays
    // unmarked.
    if (!object.imageFill) object.imageFill = std::dynamic_pointer_cast<scene::MeshNode>(object.node);
    if (!object.imageFill) return;
    fillFromPicture(*object.imageFill, object.waiting ? nullptr : referencePicture(), layers.resolution);
}

Color PaintSession::Impl::nextColor() {
    int& step = gradientSteps[static_cast<size_t>(color)];
    // Reads the step before advancing it, and wraps to 0 after the last. The counter belongs to
    // the colour, so a later stroke in the same colour carries on where the last one stopped.
    const Color c = gradientColor(currentColor(), step);
    step = (step + 1) % kGradientSteps;
    return c;
}

void PaintSession::Impl::tapColor(int index) {
    const EditorColor& c = editorColorData()[static_cast<size_t>(index)];
    const game::Texts& t = ctx.texts;
    // The lock is tested before the picture, so a locked image colour shows the unlock level.
    // Either alert leaves the current colour as it was.
    if (!colorUnlocked(c, ctx.saved.progress.lastLevelAbs)) {
        ctx.alerts.show({t.studioText(4, 1), replaceHash(t.studioText(4, 2), c.unlockLevel), {t.studioText(4, 3)}, {}});
        return;
    }
    if (c.name == "image" && !referenceAvailable) {
        ctx.alerts.show({t.studioText(6, 1), t.studioText(6, 2), {t.studioText(6, 3)}, {}});
        return;
    }
    color = index;
    controls.showCurrentColor(color, c.name == "black");
}

void PaintSession::Impl::tapBrush(int b) {
    brush = b;
    controls.showBrush(b);
}

// Hides the last stroke's objects and keeps them in the list, so stored indexes remain valid. With
// strokes {0, 12} and 20 objects, the first undo hides 12 to 19 and the next starts at 0; a new
// stroke made in between would begin at 20.
void PaintSession::Impl::undo() {
    if (strokes.empty()) return;
    for (size_t i = strokes.back(); i < objects.size(); ++i) objects[i].node->visible = false;
    strokes.pop_back();
    for (auto& p : painters) {
        p->redrawAll();
        p->changed();
    }
    controls.showUndoAvailable(!strokes.empty());
}

PaintSession::PaintSession(game::GameContext& ctx, PaintLayers layers, int slot, bool hasReference)
    : impl_(std::make_unique<Impl>(ctx, std::move(layers), slot, hasReference)) {}
PaintSession::~PaintSession() = default;

void PaintSession::buildControls(scene::Group& parent) {
    Impl& s = *impl_;
    PaintControls::Actions actions;
    actions.tapColor = [&s](int i) { s.tapColor(i); };
    actions.tapBrush = [&s](int b) { s.tapBrush(b); };
    actions.tapUndo = [&s] { s.undo(); };
    // Captures the session, not the state, because lookAtFinger is its public member; testing it
    // at call time lets the editor set or clear it after the controls are built.
    actions.look = [this](Vec2 p) {
        if (lookAtFinger) lookAtFinger(p);
    };
    s.controls.build(parent, s.sheet, s.ctx.W(), s.ctx.H(), std::move(actions));
    const auto& table = editorColorData();
    // The locks are drawn from the progress at this moment, while tapColor() tests the progress
    // again at each tap.
    for (size_t i = 0; i < table.size(); ++i)
        s.controls.showLocked(static_cast<int>(i), !colorUnlocked(table[i], s.ctx.saved.progress.lastLevelAbs));
    s.controls.showImageAvailable(s.referenceAvailable);
    s.controls.showCurrentColor(s.color, s.currentColor().name == "black");
    s.controls.showBrush(s.brush);
    s.controls.showUndoAvailable(!s.strokes.empty());
}

void PaintSession::setControlsVisible(bool visible) { impl_->controls.setVisible(visible); }

bool PaintSession::controlsTouch(game::TouchPhase phase, Vec2 screenPoint) {
    // While a stroke is under way the finger paints; the controls wait for the next touch.
    if (impl_->drawing) return false;
    return impl_->controls.touch(phase, screenPoint);
}

void PaintSession::canvasTouch(game::TouchPhase phase, Vec2 layerPoint, Vec2 screenPoint, bool onBackground,
                               double zoom) {
    Impl& s = *impl_;
    if (lookAtFinger) lookAtFinger(screenPoint);
    using game::TouchPhase;
    switch (phase) {
        case TouchPhase::Began:
            s.drawing = true;
            s.previous.reset();
            // The layer is chosen once per stroke; moves do not look at onBackground again.
            s.target = onBackground ? LayerId::Background : LayerId::Foreground;
            // Must come before paintPoint(), which already adds objects; otherwise undo would
            // leave the first ones visible.
            s.strokes.push_back(s.objects.size());
            s.controls.showUndoAvailable(true);
            s.paintPoint(phase, layerPoint, zoom);
            return;
        case TouchPhase::Moved:
            // Moves without a Began, or after a cancel, are dropped here.
            if (s.drawing) s.paintPoint(phase, layerPoint, zoom);
            return;
        case TouchPhase::Ended:
        case TouchPhase::Cancelled:
            // A cancelled touch ends the stroke too: its later moves must not paint.
            s.drawing = false;
            if (lookAtFinger) lookAtFinger({0, 0});
            s.previous.reset();
            s.penLine.reset();
            s.eyeEraseLine.reset();
            s.penEnd.reset();
            s.lineDots.clear();
            // All three layers are finished, as one stroke can reach two: an eye lays its pupil on
            // the eye layer, and the smooth eraser on the foreground draws there too.
            for (auto& p : s.painters) p->settle();
            s.painter(LayerId::Foreground).changed();
            s.painter(LayerId::Background).changed();
            s.painter(LayerId::Eyes).changed();
            return;
    }
}

bool PaintSession::drawing() const { return impl_->drawing; }
// Becomes true again once every stroke is undone, although the hidden objects are still in the
// list.
bool PaintSession::nothingPainted() const { return impl_->strokes.empty(); }
bool PaintSession::paintedOnBackground() const { return impl_->onBackground; }
bool PaintSession::paintedEyes() const { return impl_->eyesPainted; }

void PaintSession::setReferenceAvailable() {
    impl_->referenceAvailable = true;
    impl_->controls.showImageAvailable(true);
}

void PaintSession::resetEverythingWithRefImage() {
    Impl& s = *impl_;
    log("_resetEverythingWithRefImage");
    // Both the texture held here and the one known to the assets must go, or the refill would show
    // the old picture.
    s.reference.reset();
    s.ctx.assets.forget(s.ctx.storage.documentsPath(s.referenceName()));
    for (auto& o : s.objects)
        if (o.imageFill && !o.waiting) {
            // Set before fillImage(), which picks the plain fill by this flag and so does not load
            // the picture again yet.
            o.waiting = true;
            s.fillImage(o);
            s.painter(o.layer).redrawAll();
            s.painter(o.layer).changed();
        }
}

void PaintSession::refillFromReference() {
    Impl& s = *impl_;
    for (auto& o : s.objects)
        if (o.imageFill && o.waiting) {
            // Cleared first, since fillImage() uses the reference picture only for objects that
            // are not waiting.
            o.waiting = false;
            s.fillImage(o);
            s.painter(o.layer).redrawAll();
            s.painter(o.layer).changed();
        }
}

nlohmann::json PaintSession::dump() const {
    const Impl& s = *impl_;
    nlohmann::json objects = nlohmann::json::array();
    for (const auto& o : s.objects) {
        nlohmann::json j{{"layer", layerName(o.layer)}, {"kind", o.kind},       {"x", o.node->x},
                         {"y", o.node->y},              {"w", o.node->width()}, {"h", o.node->height()},
                         {"visible", o.node->visible},  {"erase", o.node->blend == render::BlendMode::Erase}};
        const Color t = o.node->tint;
        // Scales each channel from 0..1 to 0..255 and rounds to nearest, so 0.5 gives 128.
        j["tint"] = {std::lround(t.r * 255), std::lround(t.g * 255), std::lround(t.b * 255)};
        if (o.lineWidth > 0) j["lineWidth"] = o.lineWidth;
        if (o.imageFill) j["fill"] = o.waiting ? "waiting" : "active";
        objects.push_back(std::move(j));
    }
    // The count of strokes covers those that can still be undone, while the objects include the
    // hidden ones with visible false.
    return {{"color", s.currentColor().name},
            {"brush", s.brush},
            {"strokes", s.strokes.size()},
            {"undoAvailable", s.controls.undoAvailable()},
            {"stripOffset", s.controls.stripOffset()},
            {"drawing", s.drawing},
            {"objects", std::move(objects)}};
}

}  // namespace morvel::studio
