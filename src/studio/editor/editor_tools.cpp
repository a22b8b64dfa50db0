/*
 * Lays out the level editor's buttons from a table and turns presses and canvas touches into
 * changes of the open slot. A pressed button goes to chooseTool, which updates the selection or
 * switch state and then hands the name to toolAction for the effect. tool_ keeps the current mode,
 * and canvasTouch reads it to decide whether a finger paints, drags the preview or drags the
 * photo. Level settings are written through saveJson, and record_ takes over the result when there
 * is one. buildTools has to run before the rest, because they look their buttons up in buttons_.
 */
#include "base/log.h"
#include "game/context/game_context.h"
#include "studio/editor/level_editor.h"
#include "studio/files/editor_colors.h"

namespace morvel::studio {

namespace {
constexpr double kButtonSize = 56, kHit = 28;

// One row of the button table. frame and selected are cells of the editor sheet; a labelGroup of 0
// means the button has no label, otherwise group and entry pick its studio text.
struct ButtonPlace {
    const char* name;
    int frame, selected;
    double dx, dy;  ///< from the screen's centre
    int labelGroup, labelEntry;
};

// The order matters where hit squares overlap, since buttonAt takes the first match: slippery and
// behind are 40 apart but 56 high, so a touch midway, at dy 245, goes to slippery.
const ButtonPlace kButtons[] = {
    {"position", 31, 41, -147, -212, 1, 1},   {"image", 32, 42, -89, -212, 1, 2},
    {"play", 33, 43, -31, -212, 1, 3},        {"share", 34, 44, 27, -212, 1, 4},
    {"background", 35, 45, 100, -195, 0, 0},  {"foreground", 36, 46, 158, -195, 0, 0},
    {"posSmaller", 56, 66, 81, 245, 0, 0},    {"posBigger", 57, 67, 139, 245, 0, 0},
    {"slippery", 55, 65, -150, 225, 2, 1},    {"behind", 55, 65, -150, 265, 2, 2},
    {"imageSmaller", 56, 66, -29, 245, 0, 0}, {"imageBigger", 57, 67, 29, 245, 0, 0},
};

bool isSelectable(const std::string& t) { return t == "position" || t == "image" || t == "background" || t == "foreground"; }
bool isSwitch(const std::string& t) { return t == "slippery" || t == "behind"; }
}  // namespace

void LevelEditorScreen::buildTools() {
    const double cx = ctx_.W() / 2, cy = ctx_.H() / 2;
    auto sheet = ctx_.sheet("tex/editor_sheet.png", 640, 640, 64, 64, 100);
    const bool small = smallTextureMode(ctx_.device);
    buttons_.clear();
    buttons_.reserve(std::size(kButtons));
    for (const ButtonPlace& place : kButtons) {
        EditorButton b;
        b.name = place.name;
        b.frame = place.frame;
        b.selectedFrame = place.selected;
        b.sprite = std::make_shared<scene::SpriteNode>(sheet, place.frame);
        b.sprite->setWidth(kButtonSize);
        b.sprite->setHeight(kButtonSize);
        b.sprite->x = cx + place.dx;
        b.sprite->y = cy + place.dy;
        // The offset -212 doubles as the mark of the four upper tools, so moving that row in the
        // table means changing this test too.
        const bool tool = place.dy == -212;
        if (tool) b.sprite->alpha = 0.8;
        if (isSwitch(b.name)) b.sprite->anchorY = 0.35;
        root_->insert(b.sprite);
        if (place.labelGroup) {
            const bool sideways = isSwitch(b.name);
            b.label = ctx_.text(ctx_.texts.studioText(place.labelGroup, place.labelEntry), ctx_.texts.systemFont,
                                sideways ? 28 : 22, 0, sideways ? render::TextAlign::Left : render::TextAlign::Center);
            b.label->tint = colors::black;
            // A switch's label starts 46 to the right of the button's centre (28 + 18) and runs
            // rightwards; the other labels are centred 40 below it (28 + 12).
            if (sideways) {
                b.label->anchorX = 0;
                b.label->x = b.sprite->x + kButtonSize / 2 + 18;
                b.label->y = b.sprite->y;
            } else {
                b.label->x = b.sprite->x;
                b.label->y = b.sprite->y + kButtonSize / 2 + 12;
            }
            root_->insert(b.label);
        }
        buttons_.push_back(std::move(b));
    }
    // The share tool needs the level-picture export, which small-texture devices lack.
    if (small) {
        // Hiding the sprite also takes the button out of reach, because buttonAt skips invisible
        // ones. The label exists here, as the share row has label group 1.
        EditorButton* s = button("share");
        s->sprite->visible = false;
        s->label->visible = false;
    }
    // The switches start from the saved record: a friction of 0.3 shows slippery as on, 0.5 as
    // off.
    button("slippery")->on = record_.friction < 0.5;
    button("behind")->on = record_.inForeground;
    for (const char* sw : {"slippery", "behind"}) {
        EditorButton* b = button(sw);
        b->sprite->setFrame(b->on ? b->selectedFrame : b->frame);
    }
}

// Linear search by name. The pointer leads into buttons_ and is void once that list is cleared.
// The tools use it unchecked, so a name passed here must stand in kButtons.
EditorButton* LevelEditorScreen::button(const std::string& name) {
    for (auto& b : buttons_)
        if (b.name == name) return &b;
    return nullptr;
}

// Tests a square of 28 either side of the centre, the button's full 56. Labels don't count. Hidden
// buttons are passed over, which lets posSmaller and imageBigger lie just 52 apart, as their tools
// show one set or the other.
EditorButton* LevelEditorScreen::buttonAt(Vec2 p) {
    for (auto& b : buttons_)
        if (b.sprite->visible && std::abs(p.x - b.sprite->x) <= kHit && std::abs(p.y - b.sprite->y) <= kHit) return &b;
    return nullptr;
}

void LevelEditorScreen::showControls(const std::vector<std::string>& names, bool on) {
    for (const auto& n : names) {
        EditorButton* b = button(n);
        b->sprite->visible = on;
        if (b->label) b->label->visible = on;
    }
}

// A reference alpha of 0 hides the node as well. greyShown swaps the colour photo for its grey
// copy, and either may be absent; the reference is invalidated after the swap so that it is drawn
// anew.
void LevelEditorScreen::setLayerAlphas(double bg, double fgAndEyes, double ref, bool greyShown) {
    canvas_.background->alpha = bg;
    canvas_.foreground->alpha = canvas_.eyes->alpha = fgAndEyes;
    canvas_.reference->alpha = ref;
    canvas_.reference->visible = ref > 0;
    if (canvas_.greyReference) canvas_.greyReference->visible = greyShown;
    if (canvas_.photo) canvas_.photo->visible = !greyShown;
    canvas_.reference->invalidate();
}

// Position, image, background and foreground exclude one another, so choosing one first clears
// their selection and hides the tool controls; toolAction then shows those the new tool needs.
// Play, share, the switches and the size buttons leave tool_ as it was, so the canvas keeps its
// mode.
void LevelEditorScreen::chooseTool(const std::string& tool) {
    if (isSelectable(tool)) {
        for (auto& b : buttons_)
            if (isSelectable(b.name)) {
                b.on = false;
                b.sprite->setFrame(b.frame);
            }
        preview_.setVisible(false);
        showControls({"posSmaller", "posBigger", "slippery", "behind", "imageSmaller", "imageBigger"}, false);
        if (paint_) paint_->setControlsVisible(false);
        paintControls_->visible = false;
        // The same tool twice leaves it for painting the object.
        if (tool == lastTool_ && (tool == "position" || tool == "image")) {
            // The inner call can't recurse again, since foreground is exempt from this test, and
            // it sets tool_ and lastTool_ itself. Returning afterwards keeps toolAction from
            // running for the tool just left.
            lastTool_.clear();
            chooseTool("foreground");
            return;
        }
        EditorButton* b = button(tool);
        b->on = true;
        b->sprite->setFrame(b->selectedFrame);
        lastTool_ = tool;
        tool_ = tool;
    }
    if (isSwitch(tool)) {
        EditorButton* b = button(tool);
        // Flipped before toolAction runs, because that saves the new state from the button's on
        // flag.
        b->on = !b->on;
        b->sprite->setFrame(b->on ? b->selectedFrame : b->frame);
    }
    toolAction(tool);
}

void LevelEditorScreen::toolAction(const std::string& tool) {
    if (tool == "position") {
        // Placing works at zoom 1, so the handle that could change the zoom is hidden along with
        // the reset.
        resetEditorZoom();
        zoomHandle_->visible = false;
        setLayerAlphas(1, 1, 0, true);
        preview_.setVisible(true);
        showControls({"posSmaller", "posBigger", "slippery", "behind"}, true);
        buildPositionPreview();
    } else if (tool == "image") {
        resetEditorZoom();
        zoomHandle_->visible = false;
        setLayerAlphas(0.2, 0.2, 1, false);
        showControls({"imageSmaller", "imageBigger"}, true);
        askForPicture();
    } else if (tool == "play") {
        startTestRun();
    } else if (tool == "share") {
        share();
    } else if (tool == "background" || tool == "foreground") {
        const bool bg = tool == "background";
        canvas_.refreshGreyReference(ctx_, slot_);
        // The layer being painted is opaque, while the other one and the reference fade to 0.2:
        // background gives 1, 0.2, 0.2 and foreground 0.2, 1, 0.2.
        setLayerAlphas(bg ? 1 : 0.2, bg ? 0.2 : 1, 0.2, true);
        zoomHandle_->visible = true;
        paintControls_->visible = true;
        if (paint_) {
            paint_->setControlsVisible(true);
            paint_->refillFromReference();
        }
        canvas_.background->invalidate();
        canvas_.foreground->invalidate();
    } else if (tool == "posSmaller" || tool == "posBigger") {
        // A false result from smaller() or bigger() means that nothing is moved or saved.
        if (tool == "posSmaller" ? preview_.smaller() : preview_.bigger()) placeAndSave();
    } else if (tool == "slippery") {
        LevelUpdate u;
        u.isSlippery = button("slippery")->on;
        if (auto f = saveJson(ctx_.storage, slot_, u)) record_ = *f;
    } else if (tool == "behind") {
        LevelUpdate u;
        u.inForeground = button("behind")->on;
        if (auto f = saveJson(ctx_.storage, slot_, u)) record_ = *f;
        // The preview takes this switch's state as an input, so it is rebuilt after the flip.
        buildPositionPreview();
    } else if (tool == "imageSmaller" || tool == "imageBigger") {
        if (!canvas_.photo) return;
        const double shown = canvas_.photoShownWidth(), s = canvas_.photo->xScale;
        auto next = tool == "imageSmaller" ? smallerPhotoScale(s, shown) : biggerPhotoScale(s, shown);
        // next is empty when the helper offers no further step; the scale then stays, though the
        // reference is saved all the same.
        if (next) {
            canvas_.photo->xScale = canvas_.photo->yScale = *next;
            canvas_.reference->invalidate();
        }
        saveReference();
    }
}

void LevelEditorScreen::placeAndSave() { savePlacement(preview_.place(ctx_)); }

void LevelEditorScreen::savePlacement(const Placement& p) {
    LevelUpdate u;
    u.x = p.x;
    u.y = p.y;
    u.size = p.size;
    u.scale = p.scale;
    if (auto f = saveJson(ctx_.storage, slot_, u)) record_ = *f;
}

// Rebuilding also yields a placement, which is stored at once, so merely opening the position tool
// writes to the slot.
void LevelEditorScreen::buildPositionPreview() {
    const bool behind = button("behind")->on;
    savePlacement(preview_.rebuild(ctx_, canvas_, record_, behind));
}

// While painting, touches are passed to the paint session in layer coordinates as well as screen
// ones. For the position and image tools a drag is applied in steps from last_, and the result is
// saved when the touch ends or is cancelled, not during the move.
void LevelEditorScreen::canvasTouch(game::TouchPhase phase, Vec2 p) {
    using game::TouchPhase;
    if (touched_) return;
    const bool painting = tool_ == "background" || tool_ == "foreground";
    if (painting) {
        if (paint_) paint_->canvasTouch(phase, canvas_.toLayer(p), p, tool_ == "background", canvas_.group->xScale);
        if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) canvas_.lookAtFinger(ctx_, {0, 0});
        else canvas_.lookAtFinger(ctx_, p);
        return;
    }
    if (phase == TouchPhase::Began) {
        last_ = p;
        return;
    }
    if (phase == TouchPhase::Moved) {
        const Vec2 d = p - last_;
        if (tool_ == "position") {
            preview_.drag(d);
        } else if (tool_ == "image" && canvas_.photo) {
            // Screen distance becomes the photo's own units by dividing by both scales: at a
            // combined scale of 0.5 a drag of 10 moves the photo by 20, which keeps it under the
            // finger.
            const double s = canvas_.group->xScale * canvas_.reference->xScale;
            canvas_.photo->x += d.x / s;
            canvas_.photo->y += d.y / s;
            canvas_.reference->invalidate();
        }
        last_ = p;
        return;
    }
    canvas_.lookAtFinger(ctx_, {0, 0});
    if (tool_ == "position") placeAndSave();
    else if (tool_ == "image") saveReference();
}

// One gesture on the zoom handle: a drag zooms, a tap while zoomed resets, and a tap at rest plays
// a hint. touched_ is held from start to end so that canvasTouch ignores input meanwhile.
void LevelEditorScreen::zoomTouch(game::TouchPhase phase, Vec2 p) {
    using game::TouchPhase;
    const double cx = ctx_.W() / 2, cy = ctx_.H() / 2;
    const Vec2 home{cx - 160, cy + 165};
    if (phase == TouchPhase::Began) {
        touched_ = true;
        wantToReset_ = canvas_.zoomed();
        zoomDown_ = p;
        // A tween still running would pull the handle away from the finger.
        ctx_.tweens.cancelAll(zoomHandle_);
        return;
    }
    if (phase == TouchPhase::Moved) {
        zoomHandle_->x = p.x;
        zoomHandle_->y = p.y;
        const Vec2 d = p - zoomDown_;
        // A drag starts beyond 8 from the first point, compared as squares: (6, 6) gives 72 and
        // zooms, (8, 0) gives 64 and still counts as a tap.
        if (d.x * d.x + d.y * d.y > 64) {
            wantToReset_ = false;
            if (!canvas_.zoomed()) zoomHandle_->setFrame(kZoomedFrame);
            canvas_.zoom({zoomedCanvasPosition(p.x, cx), zoomedCanvasPosition(p.y, cy)});
        }
        return;
    }
    if (canvas_.zoomed()) {
        ctx_.tweens.to(zoomHandle_, {{scene::TweenProp::X, home.x}, {scene::TweenProp::Y, home.y}}, 200, 0,
                       scene::Easing::InOutSine);
        if (wantToReset_) resetEditorZoom();
    } else {
        // A tap only hints that the handle moves.
        zoomHandle_->x = home.x;
        zoomHandle_->y = home.y;
        ctx_.tweens.to(zoomHandle_, {{scene::TweenProp::X, home.x + 40}, {scene::TweenProp::Y, home.y - 40}}, 400, 0,
                       scene::Easing::InOutSine);
        ctx_.tweens.to(zoomHandle_, {{scene::TweenProp::X, home.x}, {scene::TweenProp::Y, home.y}}, 400, 800,
                       scene::Easing::InOutSine);
    }
    touched_ = false;
}

void LevelEditorScreen::resetEditorZoom() {
    if (!open_) return;
    zoomHandle_->setFrame(kZoomFrame);
    canvas_.resetZoom();
}

}  // namespace morvel::studio
