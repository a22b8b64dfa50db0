/*
 * Builds, runs and takes down the level editor for one slot at a time. buildEditor reads or
 * creates the slot's record, assembles the node tree and the paint session, and chooses the
 * foreground tool. From then on touch picks one target when a finger goes down and sends the rest
 * of the gesture there, while frame advances the preview, canvas and picker. destroyEditor takes
 * the build apart and does nothing if the editor is already closed. open_ guards entry points such
 * as touch and takePicture, and visit_ lets delayed work notice that the editor has been rebuilt
 * since.
 */
#include "studio/editor/level_editor.h"

#include "base/log.h"
#include "game/context/game_context.h"
#include "platform/desktop/desktop_photo_library.h"
#include "studio/files/editor_colors.h"

namespace morvel::studio {

namespace {
const Color kCoverGrey{225 / 255.0f, 225 / 255.0f, 230 / 255.0f, 1};
constexpr int kBackFrame = 54, kBackPressedFrame = 64;
}  // namespace

// Registers the editor with the studio and as the taker of dropped files. Both registrations refer
// to this object, so the destructor has to clear them.
LevelEditorScreen::LevelEditorScreen(game::Game& game, Studio& studio)
    : game_(game), ctx_(game.context()), studio_(studio) {
    studio_.setEditor(this);
    ctx_.dropFile = [this](const std::string& path) {
        if (open_) takePicture(path);
        else log("editor: a picture was dropped, but no editor is open to take it:", path);
    };
}

LevelEditorScreen::~LevelEditorScreen() {
    ctx_.dropFile = nullptr;
    studio_.setEditor(nullptr);
}

// The order follows what later steps read: the record comes before the title, tools and preview
// that use it, and the canvas before the paint session that works on its layers.
void LevelEditorScreen::buildEditor(game::GameContext& ctx, int slot, bool played) {
    log("_buildEditor", slot);
    // Has to precede the flags below, since destroyEditor clears open_ and editorIsOpen and lets
    // physics run again.
    if (open_) destroyEditor();
    game::PlayState& play = ctx_.play;
    play.editorIsActive = true;
    play.editorIsOpen = true;
    open_ = true;
    ++visit_;
    game_.newMorvel();
    play.physicsPaused = true;
    // Slots count from 1; 0 or a negative number opens slot 1.
    slot_ = slot > 0 ? slot : 1;
    play.atEditorLevel = slot_;
    // A missing slot gets a record with a default name, the studio text followed by the slot
    // number. If neither reading nor saving yields a record, a default one is used below so that
    // the editor still opens.
    auto file = readSlot(ctx_.storage, slot_);
    if (!file) {
        LevelUpdate first;
        first.name = ctx_.texts.studioText(3, 1) + std::to_string(slot_);
        file = saveJson(ctx_.storage, slot_, first);
    }
    if (played) {
        LevelUpdate update;
        update.isPlayed = true;
        // If this save returns nothing, the record obtained before it stays in use.
        if (auto saved = saveJson(ctx_.storage, slot_, update)) file = saved;
    }
    record_ = file.value_or(UserLevelFile{});

    const double W = ctx_.W(), H = ctx_.H(), cx = W / 2, cy = H / 2;
    root_ = std::make_shared<scene::Group>();
    root_->name = "editor";
    ctx_.uiGroup->insert(root_);
    auto cover = std::make_shared<scene::RectNode>(W + 8, H + 8, kCoverGrey);
    cover->x = cx;
    cover->y = cy;
    root_->insert(cover);
    canvas_.build(ctx_, *root_, slot_, canvasResolution(ctx_.device));
    preview_.build(ctx_, *root_);

    // The title: the name with blanks for "-", a hand-drawn stencil over it when there is one.
    std::string shown = record_.name;
    for (char& c : shown)
        if (c == '-') c = ' ';
    // With a height of 640, cy is 320 and the title lies at 0.4 * 135 = 54. makeStencil repeats
    // the formula, so the two must change together.
    const double titleY = 0.4 * (cy - 185);
    auto box = std::make_shared<scene::RectNode>(240, 45, colors::white);
    box->cornerRadius = 5;
    box->x = cx;
    box->y = titleY;
    root_->insert(box);
    titleBox_ = box;
    auto title = ctx_.text(shown, ctx_.texts.systemBoldFont, 44, 500, render::TextAlign::Center);
    title->x = cx;
    title->y = titleY;
    title->tint = colors::black;
    root_->insert(title);
    title_ = title;
    makeStencil();

    auto sheet = ctx_.sheet("tex/editor_sheet.png", 640, 640, 64, 64, 100);
    back_ = std::make_shared<scene::SpriteNode>(sheet, kBackFrame);
    back_->setWidth(64);
    back_->setHeight(64);
    back_->x = 30;
    back_->y = 40;
    root_->insert(back_);
    zoomHandle_ = std::make_shared<scene::SpriteNode>(sheet, kZoomFrame);
    zoomHandle_->setWidth(64 * 0.7);
    zoomHandle_->setHeight(64 * 0.7);
    zoomHandle_->x = cx - 160;
    zoomHandle_->y = cy + 165;
    zoomHandle_->tint = Color(0.6f, 0.6f, 0.6f, 1);
    root_->insert(zoomHandle_);
    buildTools();

    PaintLayers layers{canvas_.background, canvas_.foreground, canvas_.eyes, canvas_.resolution};
    paint_ = std::make_unique<PaintSession>(ctx_, layers, slot_, canvas_.hasReference);
    paint_->lookAtFinger = [this](Vec2 p) { canvas_.lookAtFinger(ctx_, p); };
    paintControls_ = std::make_shared<scene::Group>();
    root_->insert(paintControls_);
    paint_->buildControls(*paintControls_);
    if (canvas_.hasReference) paint_->setReferenceAvailable();

    game_.screens().show(ctx_, *this);
    lastTool_.clear();
    // Has to wait until here, because chooseTool uses paintControls_ unchecked and, through
    // toolAction, the zoom handle and the paint session.
    chooseTool("foreground");
    showControls({"posSmaller", "posBigger", "slippery", "behind", "imageSmaller", "imageBigger"}, false);
}

// Puts the hand-drawn name over the title, or an almost clear blank of the same size if the file
// is missing or can't be loaded. The typed title is hidden exactly when the picture is shown. A
// node is made in both cases because touch uses its position as the target that opens the name
// pad.
void LevelEditorScreen::makeStencil() {
    if (stencil_) stencil_->removeSelf();
    const std::string name = "name_" + std::to_string(slot_) + ".png";
    const double cx = ctx_.W() / 2, y = 0.4 * (ctx_.H() / 2 - 185);
    scene::NodePtr stencil;
    if (ctx_.storage.exists(name) && ctx_.assets.loadImage(ctx_.storage.documentsPath(name))) {
        auto picture = ctx_.picture(ctx_.storage.documentsPath(name), 250, 75);
        picture->tint = colors::black;
        stencil = picture;
        title_->visible = false;
    } else {
        auto blank = std::make_shared<scene::RectNode>(250, 75, colors::white);
        blank->alpha = 0.01;
        stencil = blank;
        title_->visible = true;
    }
    stencil->x = cx;
    stencil->y = y;
    stencil->name = "titleStencil";
    root_->insertBelow(stencil, back_ ? back_ : nullptr);
    stencil_ = stencil;
}

void LevelEditorScreen::destroyEditor() {
    if (!open_) return;
    log("_destroyEditor");
    // Cleared first, so that callbacks arriving later, such as a dropped file or the stencil
    // timer, find the editor closed.
    open_ = false;
    ctx_.play.editorIsOpen = false;
    if (game_.screens().isUp(pad_)) game_.screens().hide(ctx_, pad_);
    pad_.close();
    picker_.close();
    // The paint session was given the canvas layers and therefore goes before the canvas.
    paint_.reset();
    preview_.destroy();
    canvas_.destroy(ctx_);
    if (root_) {
        // Tweens are cancelled before the nodes leave the tree, so that none goes on moving a
        // removed button or handle.
        for (auto& b : buttons_) ctx_.tweens.cancelAll(b.sprite);
        ctx_.tweens.cancelAll(zoomHandle_);
        root_->removeSelf();
    }
    root_.reset();
    buttons_.clear();
    // pressed_ may point into the list just cleared.
    pressed_ = nullptr;
    focus_ = Focus::None;
    touched_ = false;
    if (game_.screens().isUp(*this)) game_.screens().hide(ctx_, *this);
    ctx_.play.physicsPaused = false;
}

// Acts in the animation phase alone, so the preview, canvas and picker advance once rather than
// again in the other phases.
void LevelEditorScreen::frame(game::GameContext& ctx, game::FramePhase phase) {
    if (phase != game::FramePhase::Animations || !open_) return;
    preview_.frame(ctx);
    canvas_.prepareDrawing(ctx);
    picker_.frame();
}

// Returns true even with no picker open: the editor claims the wheel either way.
bool LevelEditorScreen::wheel(game::GameContext&, double notches) {
    if (picker_.isOpen()) picker_.wheel(notches);
    return true;
}

bool LevelEditorScreen::backKey(game::GameContext& ctx) {
    if (!open_) return false;
    // The pad stays as it is: leaving saves what the canvas holds.
    if (picker_.isOpen()) picker_.close();
    leaveToMenu();
    return true;
}

// The target is chosen at Began and stored in focus_; later phases go there wherever the finger
// moves. The tests run in order of priority: an open picker, a paint session that is drawing, the
// buttons, the zoom handle, the name, the paint controls and at last the canvas.
void LevelEditorScreen::touch(game::GameContext& ctx, game::TouchPhase phase, double x, double y) {
    if (!open_) return;
    const Vec2 p{x, y};
    using game::TouchPhase;
    if (phase == TouchPhase::Began) {
        focus_ = Focus::None;
        if (picker_.isOpen()) focus_ = Focus::Picker;
        else if (paint_ && paint_->drawing()) focus_ = Focus::Paint;
        else if (std::abs(x - back_->x) <= 32 && std::abs(y - back_->y) <= 32) {
            focus_ = Focus::Button;
            // A null pressed_ together with Focus::Button stands for the back arrow, which isn't
            // in buttons_.
            pressed_ = nullptr;
            back_->setFrame(kBackPressedFrame);
        } else if (EditorButton* b = buttonAt(p)) {
            focus_ = Focus::Button;
            pressed_ = b;
            b->sprite->tint = Color(0.95f, 0.95f, 0.95f, 1);
        } else if (zoomHandle_->visible && std::abs(x - zoomHandle_->x) <= 28 && std::abs(y - zoomHandle_->y) <= 28) {
            focus_ = Focus::Zoom;
        } else if (stencil_ && std::abs(x - stencil_->x) <= 125 && std::abs(y - stencil_->y) <= 37.5) {
            focus_ = Focus::Stencil;
        } else if (paint_ && paintControls_->visible && paint_->controlsTouch(phase, p)) {
            focus_ = Focus::Paint;
        } else if (canvas_.contains(p)) {
            focus_ = Focus::Canvas;
        }
    }
    switch (focus_) {
        case Focus::Picker: picker_.touch(ctx, phase, p); break;
        case Focus::Zoom: zoomTouch(phase, p); break;
        case Focus::Canvas: canvasTouch(phase, p); break;
        case Focus::Paint:
            // When a paint control is hit, the test above has already passed Began to
            // controlsTouch; passing it again would deliver the same press twice.
            if (phase != TouchPhase::Began) paint_->controlsTouch(phase, p);
            break;
        case Focus::Stencil:
            if (phase == TouchPhase::Ended) openNamePad();
            break;
        case Focus::Button:
            if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
                EditorButton* b = pressed_;
                // Both are reset before the action runs, since that may switch tools or leave the
                // editor. A cancelled touch restores the button's look without acting.
                pressed_ = nullptr;
                focus_ = Focus::None;
                if (!b) {
                    back_->setFrame(kBackFrame);
                    if (phase == TouchPhase::Ended) leaveToMenu();
                } else {
                    b->sprite->tint = colors::white;
                    if (phase == TouchPhase::Ended) chooseTool(b->name);
                }
            }
            break;
        case Focus::None: break;
    }
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) focus_ = Focus::None;
}

// The busy overlay stays up while the pad is open, and both callbacks lift it through closePad.
// The pad is a screen of its own, so it has to be taken off the screen stack too.
void LevelEditorScreen::openNamePad() {
    studio_.setBusyOverlay(true);
    auto closePad = [this] {
        if (game_.screens().isUp(pad_)) game_.screens().hide(ctx_, pad_);
        studio_.setBusyOverlay(false);
    };
    pad_.open(
        ctx_, slot_,
        [this, closePad] {
            closePad();
            const int visit = visit_;
            // The visit number is captured by value: if the editor was closed and reopened
            // meanwhile, say from visit 3 to 4, the late call does nothing.
            ctx_.timers.after(10, [this, visit] {
                if (open_ && visit == visit_) makeStencil();
            });
        },
        [this, closePad] {
            closePad();
            leaveToMenu();
        });
    game_.screens().show(ctx_, pad_);
}

// Dropped and picked files both arrive here. If the canvas can't place the photo, nothing is saved
// and the paint session isn't told of a reference.
void LevelEditorScreen::takePicture(const std::string& path) {
    if (!open_) return;
    if (!canvas_.placePhoto(ctx_, path)) return;
    log("editor: the reference photo is now", path);
    if (paint_) paint_->setReferenceAvailable();
    saveReference();
}

void LevelEditorScreen::askForPicture() {
    // With a camera an alert comes first; answers 1 and 2 both lead to the picker, and another
    // answer leaves the photo as it is.
    if (ctx_.services.camera && ctx_.services.camera->takesPhotos()) {
        const game::Texts& t = ctx_.texts;
        ctx_.alerts.show({t.studioText(12, 1), "", {t.studioText(12, 2), t.studioText(12, 3), t.cancelLabel},
                          [this](int button) {
                              // The photo itself is the phones' camera screen; until then the
                              // album stands in for it.
                              if (button == 1 || button == 2) openPicker();
                          }});
        return;
    }
    // No camera on a desktop: the pictures folder opens at once.
    openPicker();
}

void LevelEditorScreen::openPicker() {
    // The desktop's album is the user's pictures folder, as a list in the game.
    picker_.open(ctx_, *root_, platform::DesktopPhotoLibrary::picturesFolder(), [this](const std::string& path) {
        // An empty path is ignored, so the current photo stays.
        if (!path.empty()) takePicture(path);
    });
}

// Needs a build beforehand, since the handle and title are read unchecked. The paint session is
// tested because destroyEditor drops it; a closed editor reports null for it and an empty set of
// buttons.
void LevelEditorScreen::dump(const game::GameContext&, nlohmann::json& out) const {
    nlohmann::json j;
    j["slot"] = slot_;
    j["tool"] = tool_;
    j["lastTool"] = lastTool_;
    j["canvas"] = canvas_.dump();
    j["preview"] = preview_.dump();
    j["zoomHandle"] = {{"x", zoomHandle_->x}, {"y", zoomHandle_->y}, {"frame", zoomHandle_->frame()},
                       {"visible", zoomHandle_->visible}};
    nlohmann::json buttons = nlohmann::json::object();
    for (const auto& b : buttons_)
        buttons[b.name] = {{"visible", b.sprite->visible}, {"frame", b.sprite->frame()}, {"on", b.on}};
    j["buttons"] = buttons;
    j["title"] = {{"stencil", !title_->visible}};
    j["namePad"] = pad_.dump();
    j["picker"] = picker_.dump();
    j["record"] = record_.toJson();
    j["paint"] = paint_ ? paint_->dump() : nlohmann::json();
    j["paintControlsVisible"] = paintControls_ && paintControls_->visible;
    j["saves"] = saves_;
    out["editor"] = j;
}

}  // namespace morvel::studio
