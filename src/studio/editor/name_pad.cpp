/*
 * Lets the player write a level's name by finger and stores it as a picture. open builds the
 * buttons and a pad, touch adds strokes to the pad, and the clear button swaps in an empty one
 * through makePad. The done button reads the pad back into the slot's name file, closes it and
 * calls the closed callback; the back key calls the other callback and writes nothing. root_ is
 * set just while the pad's nodes exist, and touch and dump test it.
 */
#include "studio/editor/name_pad.h"

#include <cmath>

#include "base/log.h"
#include "game/context/game_context.h"
#include "render/image.h"
#include "studio/editor/canvas/editor_geometry.h"
#include "studio/editor/editor_pictures.h"

namespace morvel::studio {

namespace {
// Twice the 250 by 75 at which the editor shows the picture, so the proportions match.
constexpr double kPadW = 500, kPadH = 150;
constexpr int kClearFrame = 91, kDoneFrame = 92;
constexpr double kButtonHalf = 32;
bool near(Vec2 p, const scene::Node& n) { return std::abs(p.x - n.x) <= kButtonHalf && std::abs(p.y - n.y) <= kButtonHalf; }
}  // namespace

void NamePad::open(game::GameContext& ctx, int slot, std::function<void()> closed, std::function<void()> back) {
    slot_ = slot;
    closed_ = std::move(closed);
    back_ = std::move(back);
    root_ = std::make_shared<scene::Group>();
    root_->name = "namePad";
    ctx.uiGroup->insert(root_);
    const double cx = ctx.W() / 2, cy = ctx.H() / 2;
    auto sheet = ctx.sheet("tex/editor_sheet.png", 640, 640, 64, 64, 100);
    clear_ = std::make_shared<scene::SpriteNode>(sheet, kClearFrame);
    clear_->x = cx - 50;
    clear_->y = cy + 75;
    done_ = std::make_shared<scene::SpriteNode>(sheet, kDoneFrame);
    done_->x = cx + 50;
    done_->y = cy + 75;
    for (auto& b : {clear_, done_}) {
        b->setWidth(64);
        b->setHeight(64);
    }
    // Both buttons must exist by now, since makePad sets their alpha.
    makePad(ctx, true);
    root_->insert(clear_);
    root_->insert(done_);
}

// Replaces the pad and resets the stroke state. Opening loads the earlier name so that new strokes
// add to it; clearing passes false and starts blank, while the file remains until done overwrites
// it.
void NamePad::makePad(game::GameContext& ctx, bool withStencil) {
    if (pad_) pad_->removeSelf();
    pad_ = std::make_shared<scene::CanvasNode>(kPadW, kPadH);
    pad_->x = ctx.W() / 2;
    pad_->y = ctx.H() / 2;
    pad_->xScale = pad_->yScale = kCanvasSide / kPadW;
    auto area = std::make_shared<scene::RectNode>(480, 110, colors::white);
    area->cornerRadius = 10;
    area->x = kPadW / 2;
    area->y = kPadH / 2;
    pad_->content->insert(area);
    area_ = area;
    const std::string stencil = "name_" + std::to_string(slot_) + ".png";
    if (withStencil && ctx.storage.exists(stencil)) {
        // Dropping the cached image makes the picture come from the current file.
        ctx.assets.forget(ctx.storage.documentsPath(stencil));
        auto old = ctx.picture(ctx.storage.documentsPath(stencil), kPadW, kPadH);
        old->x = kPadW / 2;
        old->y = kPadH / 2;
        old->tint = colors::black;
        pad_->content->insert(old);
    }
    // Index 0 keeps the pad beneath the two buttons.
    root_->insertAt(0, pad_);
    written_ = false;
    strokes_ = 0;
    clear_->alpha = 1;
    // Dimmed to match written_: an earlier name alone can't be confirmed, it takes a new stroke.
    done_->alpha = 0.3;
}

// The callbacks survive, which done relies on when it calls closed_ afterwards.
void NamePad::close() {
    if (root_) root_->removeSelf();
    root_.reset();
    pad_.reset();
    area_.reset();
    clear_.reset();
    done_.reset();
}

Vec2 NamePad::toPad(Vec2 s) const { return pad_->contentToLocal(s); }

// Rounds the joints: without it, straight pieces meeting at a bend would leave a notch.
void NamePad::dot(Vec2 p) {
    auto d = std::make_shared<scene::CircleNode>(5, colors::black);
    d->x = p.x;
    d->y = p.y;
    pad_->content->insert(d);
}

void NamePad::touch(game::GameContext& ctx, game::TouchPhase phase, Vec2 p) {
    if (!root_) return;
    using game::TouchPhase;
    if (phase == TouchPhase::Began) {
        // Done counts as pressed only after something was written. Both buttons act on release,
        // and only if the finger is still on them.
        pressed_ = near(p, *clear_) ? 1 : (near(p, *done_) && written_) ? 2 : 0;
        if (pressed_) return;
        const Vec2 q = toPad(p);
        if (q.x < 0 || q.y < 0 || q.x > kPadW || q.y > kPadH) return;
        writing_ = true;
        // Set at the first contact, so a mere tap leaves a mark and counts as writing.
        written_ = true;
        ++strokes_;
        auto start = std::make_shared<scene::RectNode>(10, 2, colors::black);
        start->x = q.x;
        start->y = q.y;
        pad_->content->insert(start);
        dot(q);
        last_ = q;
        clear_->alpha = done_->alpha = 1;
        pad_->invalidate();
        return;
    }
    if (phase == TouchPhase::Moved) {
        if (!writing_) return;
        const Vec2 q = toPad(p);
        const double dx = q.x - last_.x, dy = q.y - last_.y, length = std::sqrt(dx * dx + dy * dy);
        // last_ stays put on tiny moves, so slow ones add up until they exceed 2.
        if (length <= 2) return;
        auto piece = std::make_shared<scene::RectNode>(length, 10, colors::black);
        // The piece is centred between the two points and turned along them: from (100, 50) to
        // (103, 54) it is 5 long, centred at (101.5, 52) and turned by about 53 degrees.
        piece->x = (q.x + last_.x) / 2;
        piece->y = (q.y + last_.y) / 2;
        piece->rotation = std::atan2(dy, dx) * 180 / 3.141592653589793;
        pad_->content->insert(piece);
        dot(q);
        last_ = q;
        pad_->invalidate();
        return;
    }
    writing_ = false;
    // Copied and cleared first, because done tears the pad down.
    const int pressed = pressed_;
    pressed_ = 0;
    if (pressed == 1 && near(p, *clear_)) makePad(ctx, false);
    else if (pressed == 2 && near(p, *done_)) done(ctx);
}

void NamePad::done(game::GameContext& ctx) {
    // The white writing area is hidden so that it doesn't become part of the picture.
    area_->visible = false;
    pad_->invalidate();
    const std::string name = "name_" + std::to_string(slot_) + ".png";
    render::Image img;
    if (ctx.renderer && ctx.renderer->drawsPixels() && pad_->readBack(*ctx.renderer, img)) {
        // Every drawn pixel white, its opacity kept: the stencil is tinted where it is shown.
        render::duotone(img, colors::white, colors::white);
        // Forgetting the cached image lets the editor's next stencil load the new file. Closing
        // and the callback follow even when no picture was written.
        if (writePngAtomic(ctx.storage.documentsPath(name), img)) ctx.assets.forget(ctx.storage.documentsPath(name));
    } else {
        log("editor: nothing is drawn in this run; the name picture " + name + " is not written");
    }
    close();
    if (closed_) closed_();
}

bool NamePad::backKey(game::GameContext&) {
    // The editor saves and leaves; the name on the pad is not kept.
    if (back_) back_();
    return true;
}

nlohmann::json NamePad::dump() const {
    if (!root_) return nullptr;
    return {{"strokes", strokes_}, {"doneAlpha", done_->alpha}, {"children", pad_->content->numChildren()}};
}

}  // namespace morvel::studio
