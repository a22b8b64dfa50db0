// What some variants draw every frame: the old strip's dots, the anchovy's eye and fin, the
// rainbow's trails and the marker's line.
#include <algorithm>
#include <cmath>

#include "base/math.h"
#include "base/trig.h"
#include "game/context/game_context.h"
#include "game/play/strip/strip.h"
#include "scene/easing.h"

namespace morvel::game {

namespace {

// Adds the moving extras of four variants to the strip, picked by the variant's name.
// variantEffects is the way in: it first ages the strokes already on the stage, then moves the
// dots or the eye and fin, and paints new strokes last, if the state allows it. Both kinds of
// trail go through paintTrail into one queue, strokes_, which ageStrokes fades and empties from
// the front. Places and speeds are read from the segments' physics bodies.
constexpr double kStrokeSize = 22;
constexpr double kOffLeft = -100;  // a segment this far left paints nothing

}  // namespace

void Strip::variantEffects(GameContext& ctx) {
    // Runs for every variant and ahead of the early return, so marker strokes left over from an
    // earlier variant still fade out.
    ageStrokes(ctx);
    if (variant_.name == "old") oldDots(ctx);
    if (variant_.name == "anchovy") anchovy(ctx);
    const GameState state = ctx.play.gameState();
    const bool painting = band_->visible && (state == GameState::Playing || state == GameState::Holding ||
                                             state == GameState::Menu);
    if (!painting) return;
    if (variant_.name == "rainbow" && rainbowLayers_[0]) {
        const auto colours = rainbowColors();
        for (int k = 0; k < 6; ++k)
            paintTrail(ctx, k + 2, trailLast_[static_cast<size_t>(k)], 0.2, "tex/rainbow_stroke.png",
                       rainbowLayers_[static_cast<size_t>(k)], colours[static_cast<size_t>(k)], 1, 500, 1500);
    } else if (variant_.name == "marker") {
        const double vy = ctx.world.linearVelocity(segments_[3].body).y;
        paintTrail(ctx, kSegments, markerLast_, 0.17, "tex/marker_stroke.png", nullptr, colors::white,
                   markerTargetScale(vy), 3500, 500);
    }
}

void Strip::paintTrail(GameContext& ctx, int segment, Vec2& last, double perUnit, const char* picture,
                       const scene::GroupPtr& layer, Color tint, double scale, double holdMs, double fadeMs) {
    const Vec2 at = ctx.world.position(segments_[static_cast<size_t>(segment - 1)].body);
    if (at.x < kOffLeft) {
        // Following the segment out here keeps its return from drawing one long streak across the
        // stage.
        last = at;
        return;
    }
    const double dx = at.x - last.x, dy = at.y - last.y;
    const int n = trailStrokes(std::sqrt(dx * dx + dy * dy), perUnit);
    const double turn = radToDeg(trig::atan2(dy, dx));
    for (int s = 1; s <= n; ++s) {
        // Four strokes over 10 units land at 2, 4, 6 and 8. last then stops at 8, so the 2 units
        // left count towards the next frame; with n at 0 it stays put, and slow movement adds up
        // until a stroke is due.
        const double t = static_cast<double>(s) / (n + 1);
        auto stroke = ctx.picture(picture, kStrokeSize, kStrokeSize);
        stroke->name = "trail";
        stroke->x = last.x + dx * t;
        stroke->y = last.y + dy * t;
        stroke->rotation = turn;
        stroke->tint = tint;
        if (layer) {
            layer->insert(stroke);
        } else {
            // The marker's width follows the fall, easing towards it stroke by stroke.
            markerScale_ += (scale - markerScale_) * 0.15;
            stroke->xScale = stroke->yScale = markerScale_;
            ctx.gameGroup->insertBelow(stroke, panPicture_);
        }
        strokes_.push_back({stroke, ctx.nowMs, holdMs, fadeMs, layer != nullptr});
        if (s == n) last = {stroke->x, stroke->y};
    }
}

void Strip::ageStrokes(GameContext& ctx) {
    for (auto& s : strokes_) {
        // A marker stroke holds 3500 ms and fades over 500, so at 3750 ms this is 0.5 and the
        // alpha is half gone.
        const double fading = (ctx.nowMs - s.bornMs - s.holdMs) / s.fadeMs;
        s.node->alpha = fading <= 0 ? 1 : 1 - scene::ease(scene::Easing::InOutSine, std::min(1.0, fading));
    }
    // Strokes leave in the order they came.
    while (!strokes_.empty()) {
        const Stroke& s = strokes_.front();
        // A rainbow stroke queued behind a longer-lived marker stroke waits here at alpha 0,
        // unseen.
        if (ctx.nowMs - s.bornMs < s.holdMs + s.fadeMs && s.node->parent()) break;
        s.node->removeSelf();
        strokes_.pop_front();
    }
}

void Strip::hideStrokes() {
    // Ageing touches only alpha, so hidden strokes stay hidden and still leave the queue on time.
    for (auto& s : strokes_) s.node->visible = false;
}

void Strip::oldDots(GameContext& ctx) {
    const int f = ctx.play.levelFrameCount;
    for (int i = 1; i <= 6; ++i) {
        auto& dot = oldDots_[static_cast<size_t>(i - 1)];
        dot->visible = band_->visible;
        const Vec2 target = oldDotTarget(i, f, ctx.world.position(segments_[static_cast<size_t>(i)].body));
        if (dot->x < -500) {
            dot->x = target.x;  // a dot parked off the stage jumps back to its strip
            dot->y = target.y;
        }
        // Dot 1 closes 3.2 % of its gap each frame and dot 6 closes 9.2 %, so the dots trail by
        // different amounts.
        const double pull = 0.02 + 0.012 * i;
        dot->x += (target.x - dot->x) * pull;
        dot->y += (target.y - dot->y) * pull;
    }
}

void Strip::anchovy(GameContext& ctx) {
    const PlayState& play = ctx.play;
    const int f = play.levelFrameCount;
    auto& eye = segments_[6].extra;
    if (f % 60 == 0) {
        double toX = 0.5, toY = 0.5;
        bool moves = false;
        if (ctx.rng.intIn(1, 100) <= 49) {
            toX = 0.5 + ctx.rng.intIn(-4, 4) * 0.01;
            toY = 0.5 + ctx.rng.intIn(-3, 3) * 0.01;
            moves = true;
        } else if (ctx.rng.intIn(1, 100) <= 49) {
            moves = true;  // back to the centre
        }
        if (moves) {
            // The setter does nothing once the eye's node is gone.
            std::weak_ptr<scene::ImageNode> weak = eye;
            ctx.tweens.toValue(eye, eye->anchorX, toX, [weak](double v) { if (auto e = weak.lock()) e->anchorX = v; },
                               50, 0, scene::Easing::InOutSine);
            ctx.tweens.toValue(eye, eye->anchorY, toY, [weak](double v) { if (auto e = weak.lock()) e->anchorY = v; },
                               50, 0, scene::Easing::InOutSine);
        }
    }
    auto& fin = segments_[4].extra;
    const double rotation = ctx.world.angleDeg(segments_[4].body);
    const bool falling = play.gameState() == GameState::Playing && !play.touchedBase && play.panContacts == 0;
    if (falling) {
        const double vy = ctx.world.linearVelocity(segments_[3].body).y;
        // The flap is full at 15 degrees for vy of -50 or less, 10 degrees at 0, and gone from 100
        // up. updateBands writes this rotation too, so the flap shows only when set after it.
        fin->rotation = rotation + trig::sin(0.7 * f) * std::clamp(0.1 * vy - 10, -15.0, 0.0);
    } else {
        fin->rotation = rotation;
    }
}

}  // namespace morvel::game
