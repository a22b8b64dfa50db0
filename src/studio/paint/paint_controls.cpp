/*
 * Lays out a scrolling colour strip, a divider, five brush buttons and undo, then turns touches
 * into callbacks. A touch that begins on a control holds it, and later phases go to that control
 * wherever the finger moves, until the touch ends or is cancelled. Taps are reported on release
 * only. The show methods change how the controls look, and the session calls them, since a tap by
 * itself selects nothing. build() must run before the centres are asked for or the swatches and
 * brushes are shown.
 */
#include "studio/paint/paint_controls.h"

#include <algorithm>
#include <cmath>

#include "studio/files/editor_colors.h"
#include "studio/paint/paint_rules.h"

namespace morvel::studio {

namespace {

constexpr double kStripHeight = 80, kSwatchStep = 50, kSwatchScale = 0.78, kFrameSide = 64;
constexpr int kRingFrame = 61, kLockFrame = 62, kUndoFrame = 63;
// A finger that travels this far along the strip drags it instead of tapping a swatch.
constexpr double kTapSlop = 10;
// Half the side a button takes touches on.
constexpr double kButtonReach = 30;
const Color kPressTint(0.95f, 0.95f, 0.95f, 1);

scene::SpriteNodePtr sprite(const scene::ImageSheetPtr& sheet, int frame, double x, double y, double scale) {
    auto s = std::make_shared<scene::SpriteNode>(sheet, frame);
    s->setWidth(kFrameSide * scale);
    s->setHeight(kFrameSide * scale);
    s->x = x, s->y = y;
    return s;
}

bool near(Vec2 a, Vec2 b) { return std::abs(a.x - b.x) <= kButtonReach && std::abs(a.y - b.y) <= kButtonReach; }

}  // namespace

void PaintControls::build(scene::Group& parent, const scene::ImageSheetPtr& sheet, double w, double h, Actions actions) {
    actions_ = std::move(actions);
    screenW_ = w;
    const double cx = w / 2, cy = h / 2;
    root_ = std::make_shared<scene::Group>();
    root_->name = "paintControls";
    parent.insert(root_);

    stripTop_ = cy + 185;
    strip_ = std::make_shared<scene::Group>();
    strip_->y = stripTop_;
    root_->insert(strip_);
    const auto& colors = editorColorData();
    // The last colour ("name") is the name pad's and never shown.
    const int shown = static_cast<int>(colors.size()) - 1;
    // Counts from 1 because sheet frames and positions do; the vectors and the callbacks use i -
    // 1. The hidden last swatch still gets its entries, so the three vectors stay in step with the
    // colour table.
    for (int i = 1; i <= static_cast<int>(colors.size()); ++i) {
        const double x = kSwatchStep * i, y = kStripHeight / 2;
        auto swatch = sprite(sheet, i, x, y, kSwatchScale);
        auto ring = sprite(sheet, kRingFrame, x, y, kSwatchScale);
        auto lock = sprite(sheet, kLockFrame, x, y, kSwatchScale);
        ring->visible = lock->visible = false;
        swatch->visible = i <= shown;
        for (auto* s : {&swatch, &ring, &lock}) strip_->insert(*s);
        swatches_.push_back(swatch), rings_.push_back(ring), locks_.push_back(lock);
    }
    // The furthest left the strip may slide. With 10 shown colours on a width of 375 the content
    // ends at 525, so the limit is -150; a strip that fits gets 0 and cannot move.
    stripMin_ = std::min(0.0, w - (kSwatchStep * shown + kSwatchStep / 2));

    const double dividerY = stripTop_ + kStripHeight / 2 + 40;
    auto divider = std::make_shared<scene::RectNode>(250, 3, Color(0, 0, 0, 0.12f));
    divider->cornerRadius = 1.5;
    divider->x = cx, divider->y = dividerY;
    root_->insert(divider);

    // Takes a point 45% of the way from the divider to the bottom, kept 30 to 50 below the
    // divider. With the divider at 500 and h = 600 that is 545.
    const double brushY = std::clamp(0.55 * dividerY + 0.45 * h, dividerY + 30, dividerY + 50);
    for (int i = 1; i <= 5; ++i) {
        // Steps of 60 about the centre, with the outer two pulled inwards: for cx = 200 the
        // brushes stand at 96, 140, 200, 260 and 310.
        const double x = cx + (i - 3) * 60 + (i == 1 ? 16 : 0) - (i == 5 ? 10 : 0);
        brushes_.push_back(sprite(sheet, 70 + i, x, brushY, 1));
        root_->insert(brushes_.back());
    }
    undo_ = sprite(sheet, kUndoFrame, 30, brushY, 1);
    root_->insert(undo_);
    showUndoAvailable(false);
}

void PaintControls::setVisible(bool visible) {
    if (root_) root_->visible = visible;
    // Hiding drops the touch in progress, so its release triggers no tap.
    if (!visible) held_ = Held::None;
}

// Follows the strip's current offset, so the result changes as the strip is dragged. The index
// counts from 0, while brushes count from 1.
Vec2 PaintControls::swatchCentre(int colorIndex) const {
    return {strip_->x + kSwatchStep * (colorIndex + 1), stripTop_ + kStripHeight / 2};
}
Vec2 PaintControls::brushCentre(int brush) const { return {brushes_[static_cast<size_t>(brush - 1)]->x, brushes_[0]->y}; }
Vec2 PaintControls::undoCentre() const { return {undo_->x, undo_->y}; }

bool PaintControls::touch(game::TouchPhase phase, Vec2 p) {
    if (!root_ || !root_->visible) return false;
    using game::TouchPhase;
    if (phase == TouchPhase::Began) {
        held_ = Held::None;
        // The whole band across the screen belongs to the strip, gaps and hidden swatch included.
        if (p.y >= stripTop_ && p.y <= stripTop_ + kStripHeight) {
            held_ = Held::Strip;
            downAt_ = lastAt_ = p;
            dragged_ = false;
            return true;
        }
        for (int i = 1; i <= 5; ++i)
            if (near(p, brushCentre(i))) {
                held_ = Held::Brush, heldBrush_ = i;
                brushes_[static_cast<size_t>(i - 1)]->tint = kPressTint;
                return true;
            }
        if (near(p, undoCentre()) && undoAvailable()) {
            held_ = Held::Undo;
            undo_->tint = kPressTint;
            return true;
        }
        return false;
    }
    if (held_ == Held::None) return false;
    // A copy, because held_ is reset before the callbacks run and the switch still needs to know
    // what was held.
    const Held held = held_;
    if (held == Held::Strip) {
        if (actions_.look) actions_.look(p);
        // Measured from where the touch began and never unset during it, so a finger that drags
        // away and comes back does not tap.
        if (std::abs(p.x - downAt_.x) > kTapSlop) dragged_ = true;
        if (dragged_) strip_->x = std::clamp(strip_->x + p.x - lastAt_.x, stripMin_, 0.0);
        lastAt_ = p;
    }
    if (phase == TouchPhase::Moved) return true;
    held_ = Held::None;
    const bool ended = phase == TouchPhase::Ended;
    switch (held) {
        case Held::Strip: {
            // Every strip touch ends its look with the point (0, 0), even when it was dragged or
            // cancelled.
            if (actions_.look) actions_.look({0, 0});
            if (!ended || dragged_) break;
            // The inverse of swatchCentre(). With the strip at -100 and a touch at 160, 260 / 50
            // rounds to 5, so the index is 4, whose centre is at 150.
            const int i = static_cast<int>(std::lround((p.x - strip_->x) / kSwatchStep)) - 1;
            if (i >= 0 && i < static_cast<int>(swatches_.size()) && swatches_[static_cast<size_t>(i)]->visible &&
                std::abs(p.x - swatchCentre(i).x) <= kSwatchStep / 2 && actions_.tapColor)
                actions_.tapColor(i);
            break;
        }
        case Held::Brush:
            brushes_[static_cast<size_t>(heldBrush_ - 1)]->tint = colors::white;
            // The finger has to lift near the same button; sliding off it first calls the tap off.
            if (ended && near(p, brushCentre(heldBrush_)) && actions_.tapBrush) actions_.tapBrush(heldBrush_);
            break;
        case Held::Undo:
            undo_->tint = colors::white;
            if (ended && near(p, undoCentre()) && undoAvailable() && actions_.tapUndo) actions_.tapUndo();
            break;
        case Held::None: break;
    }
    return true;
}

void PaintControls::showCurrentColor(int colorIndex, bool onBlack) {
    // An index outside the table, such as -1, leaves no ring showing.
    for (size_t i = 0; i < rings_.size(); ++i) rings_[i]->visible = static_cast<int>(i) == colorIndex;
    if (colorIndex >= 0 && colorIndex < static_cast<int>(rings_.size())) {
        const float grey = onBlack ? 0.4f : 0.1f;
        rings_[static_cast<size_t>(colorIndex)]->tint = Color(grey, grey, grey, 1);
    }
}

void PaintControls::showLocked(int colorIndex, bool locked) {
    if (colorIndex < 0 || colorIndex >= static_cast<int>(locks_.size())) return;
    // A swatch that is hidden never shows a lock.
    locks_[static_cast<size_t>(colorIndex)]->visible = locked && swatches_[static_cast<size_t>(colorIndex)]->visible;
}

void PaintControls::showImageAvailable(bool available) {
    const int image = colorIndex("image");
    // Only dims the swatch. It stays visible, so a tap on it is still reported and the receiver
    // must decide what to do.
    if (image >= 0 && image < static_cast<int>(swatches_.size()))
        swatches_[static_cast<size_t>(image)]->alpha = available ? 1 : 0.3;
}

void PaintControls::showBrush(int brush) {
    // Frames 71 to 75 are the plain brushes and 81 to 85 the chosen ones; a number outside 1 to 5
    // leaves all plain.
    for (int i = 1; i <= static_cast<int>(brushes_.size()); ++i)
        brushes_[static_cast<size_t>(i - 1)]->setFrame(i == brush ? 80 + i : 70 + i);
}

void PaintControls::showUndoAvailable(bool available) {
    // The alpha is also the state: undoAvailable() reads it, and touch() ignores undo while it is
    // below 1.
    if (undo_) undo_->alpha = available ? 1 : 0.3;
}

}  // namespace morvel::studio
