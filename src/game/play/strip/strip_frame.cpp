// The strip's work in each frame: the pan picture and the hand follow their bodies, the
// band follows the segments, the strip browns and smokes as it cooks.
#include <cmath>

#include "base/math.h"
#include "game/play/strip/strip.h"
#include "game/context/game_context.h"
#include "base/trig.h"

namespace morvel::game {

namespace {

/// A clone stands turned a quarter back from the band, mirrored about the object: at
/// (band y − object y + W/2, object x − band x + H − 200).
void placeClone(const GameContext& ctx, scene::Node& clone, const scene::Node& band, Vec2 object) {
    if (!clone.visible) return;
    // A band 10 units below the object puts the clone 10 right of the stage's middle; a band 30 to
    // the right of it gives y = H - 170.
    clone.x = band.y - object.y + ctx.W() / 2;
    clone.y = object.x - band.x + ctx.H() - 200;
    clone.rotation = band.rotation - 90;
}

constexpr double kBandHalfWidth = 10;
constexpr double kOverlayHalfWidth = 30;

// Takes radians. At 0 it points up the screen, (0, -1), and at minus a quarter turn it points
// left, (-1, 0); across is always at right angles to it.
Vec2 along(double a) { return {trig::sin(a), -trig::cos(a)}; }   // towards the left end
Vec2 across(double a) { return {trig::cos(a), trig::sin(a)}; }

}  // namespace

// The picture follows the body only during a swing. Otherwise it takes one of two fixed poses,
// raised when the body is below 0 degrees and lowered when it is above 10; in between it keeps the
// pose it had.
void Strip::panPictureRule(GameContext& ctx) {
    physics::World& w = ctx.world;
    const double H = ctx.H();
    double bodyRot = w.angleDeg(panBody_);
    if (!ctx.play.touchedOnce) {
        panPicture_->x = 76;
        panPicture_->y = H / 2 + 68.5;
        panPicture_->rotation = 11.8;
        return;
    }
    // Both resting angles, -3.84 and 11.8, lie inside this window, so a new swing can start from
    // either. A resting angle outside it would keep the picture from ever following again.
    if (ctx.play.panMoving && panPicture_->rotation > -4 && panPicture_->rotation < 12) {
        Vec2 p = w.position(panBody_);
        panPicture_->x = p.x;
        panPicture_->y = p.y;
        panPicture_->rotation = bodyRot;
        // A swing from rest has no speed until the world has stepped once since the touch.
        const bool steppedSinceTouch = ctx.frameCount > swingFrame_ + 1;
        // For a swing begun in frame 100 the speed first counts in frame 102. The fixed pose is
        // taken a frame after the flag drops, because this branch has already been used.
        if (steppedSinceTouch && std::abs(w.angularVelocityDeg(panBody_)) < 4) ctx.play.panMoving = false;
    } else if (bodyRot < 0) {
        panPicture_->x = kPanX;
        panPicture_->y = H / 2 + 17.5;
        panPicture_->rotation = -3.84;
        // Lying flat in the raised pan, a strip slides back towards the handle.
        double vx = w.linearVelocity(segments_[3].body).x;
        // The fourth segment speaks for the whole strip: at -12 all segments are set to -30
        // sideways and keep their own vertical speed. A strip at rest, moving right or already at
        // -30 is left alone.
        if (ctx.play.panContacts >= 5 && vx > -30 && vx < 0)
            for (auto& s : segments_) w.setLinearVelocity(s.body, {-30, w.linearVelocity(s.body).y});
    } else if (bodyRot > 10) {
        panPicture_->x = 76;
        panPicture_->y = H / 2 + 68.5;
        panPicture_->rotation = 11.8;
    }
}

void Strip::handRule(GameContext& ctx) {
    physics::World& w = ctx.world;
    const Segment& first = segments_[0];
    bool fixed = w.isFixedRotation(first.body);
    if (handMoving_ || (fixed && w.linearVelocity(first.body).y > 1)) {
        // With almost no force in the joint the hand isn't holding the strip, so the pictures go
        // with the target; otherwise they go with the first segment, which may lag behind the
        // target.
        Vec2 ref = w.maxForce(first.joint) < 0.1 ? Vec2{handTarget_->x, handTarget_->y} : w.position(first.body);
        arm1_->x = ref.x - 77, arm1_->y = ref.y - 71;
        arm2_->x = ref.x + 7, arm2_->y = ref.y - 36;
        arm3_->x = ref.x + 18, arm3_->y = ref.y - 71;
        armBack_->x = arm1_->x, armBack_->y = arm1_->y;
        w.setTarget(first.joint, {handTarget_->x, handTarget_->y});
    }
    // Checked even when the arms didn't move this frame. The spare unit lets the exit finish
    // without the target landing exactly on the edge.
    if (handLeaving_ && handTarget_->x <= offStageX(ctx) + 1) {
        // Cancelled before parking, since a tween still running could pull the target away from
        // -1000.
        ctx.tweens.cancelAll(handTarget_);
        handTarget_->x = -1000;
        handLeaving_ = false;
        // The hand leaves the screen with its target.
        for (auto& a : arms()) a->x = -1000;
    }
}

// Reads all body poses first, then places the pictures, then lays each band as pairs of points,
// one on either side of the strip, from the left end to the right. The order of the pairs is the
// band's shape, so a change to the count or the indices must fit the mesh that draws it.
void Strip::updateBands(GameContext& ctx) {
    physics::World& w = ctx.world;
    std::array<Vec2, kSegments> S;
    std::array<double, kSegments> theta{}, phi{};
    for (int i = 0; i < kSegments; ++i) {
        S[static_cast<size_t>(i)] = w.position(segments_[static_cast<size_t>(i)].body);
        theta[static_cast<size_t>(i)] = degToRad(w.angleDeg(segments_[static_cast<size_t>(i)].body));
        // A joint takes the mean of its two neighbours, so 10 and 20 degrees give 15 and the band
        // bends smoothly. This needs angles that don't wrap: 350 and 10 would give 180.
        phi[static_cast<size_t>(i)] = i == 0 ? theta[0] : (theta[static_cast<size_t>(i)] + theta[static_cast<size_t>(i - 1)]) / 2;
    }
    for (int i = 0; i < kSegments; ++i) {
        auto& seg = segments_[static_cast<size_t>(i)];
        seg.sprite->x = S[static_cast<size_t>(i)].x;
        seg.sprite->y = S[static_cast<size_t>(i)].y;
        seg.sprite->rotation = radToDeg(theta[static_cast<size_t>(i)]);
        seg.extra->x = seg.sprite->x;
        seg.extra->y = seg.sprite->y;
        seg.extra->rotation = seg.sprite->rotation;
    }
    auto hinge = [&](int i) {  // 0-based: the left end for 0, the joint to the previous segment after
        return i == 0 ? S[0] + along(phi[0]) * 5 : (S[static_cast<size_t>(i)] + S[static_cast<size_t>(i - 1)]) * 0.5;
    };
    if (band_->alpha > 0 && band_->visible) {
        auto& v = band_->vertices;
        // Two pairs for each of the 8 segments, at its hinge and its centre, make 32 points; the
        // right end adds the last 2.
        v.resize(34);
        const double h = kBandHalfWidth;
        for (int i = 0; i < kSegments; ++i) {
            Vec2 p = hinge(i);
            Vec2 np = across(phi[static_cast<size_t>(i)]) * h, ns = across(theta[static_cast<size_t>(i)]) * h;
            v[static_cast<size_t>(4 * i)] = p - np;
            v[static_cast<size_t>(4 * i + 1)] = p + np;
            v[static_cast<size_t>(4 * i + 2)] = S[static_cast<size_t>(i)] - ns;
            v[static_cast<size_t>(4 * i + 3)] = S[static_cast<size_t>(i)] + ns;
        }
        Vec2 end = S[7] - along(phi[7]) * 5;
        v[32] = end - across(theta[7]) * h;
        v[33] = end + across(theta[7]) * h;
        if (bandClone_->visible) bandClone_->vertices = v;
        placeClone(ctx, *bandClone_, *band_, cloneObjectPlace_);
    }
    if (overlayBand_->alpha > 0 && overlayBand_->visible) {
        auto& v = overlayBand_->vertices;
        // One pair beyond the left end, 8 at the hinges and 2 at the right end make 11 pairs. The
        // outer pairs sit 30 units from the end segments' centres, where the narrow band stops at
        // 5.
        v.resize(22);
        const double h = kOverlayHalfWidth;
        Vec2 tip = S[0] + along(phi[0]) * 30;
        v[0] = tip - across(phi[0]) * h;
        v[1] = tip + across(phi[0]) * h;
        for (int i = 0; i < kSegments; ++i) {
            Vec2 q = hinge(i);
            v[static_cast<size_t>(2 * i + 2)] = q - across(phi[static_cast<size_t>(i)]) * h;
            v[static_cast<size_t>(2 * i + 3)] = q + across(phi[static_cast<size_t>(i)]) * h;
        }
        Vec2 end = S[7] - along(phi[7]) * 5, far = S[7] - along(theta[7]) * 30;
        v[18] = end - across(theta[7]) * h;
        v[19] = end + across(theta[7]) * h;
        v[20] = far - across(theta[7]) * h;
        v[21] = far + across(theta[7]) * h;
        if (overlayClone_->visible) overlayClone_->vertices = v;
        // Placed from band_ and not from the overlay, so both clones get the same place and angle.
        placeClone(ctx, *overlayClone_, *band_, cloneObjectPlace_);
    }
}

void Strip::applyCookingTint(GameContext& ctx) {
    const double d = ctx.play.doneness;
    // Blue goes first and red last: at doneness 0.5 the tint is (0.5, 0.2, 0), where 0 is plain
    // white. The floor at 0 keeps an overcooked strip from getting negative colours.
    Color c(static_cast<float>(std::max(0.0, 1 - d)), static_cast<float>(std::max(0.0, 1 - 1.6 * d)),
            static_cast<float>(std::max(0.0, 1 - 2 * d)), 1);
    for (auto& s : segments_) {
        s.sprite->tint = c;
        s.extra->tint = c;
    }
    for (auto& m : {band_, bandClone_}) m->tint = c;
    // The uranium's glow keeps its colour; the arm's skin browns like the rest.
    const Color skin = skinRgb(skinTone_);
    const Color overlay = variant_.name == "uranium" ? colors::white
                          : variant_.name == "arm"   ? Color(skin.r * c.r, skin.g * c.g, skin.b * c.b, 1)
                                                     : c;
    for (auto& m : {overlayBand_, overlayClone_}) m->tint = overlay;
}

// Each puff runs its own cycle, with alpha 0 meaning idle. A live puff finishes its rise even
// after cooking stops; an idle one starts again at its segment only while the strip cooks.
void Strip::updateSmoke(GameContext& ctx) {
    PlayState& play = ctx.play;
    const bool cooking = play.doneness > 0.1 && (play.panContacts > 0 || play.hotContacts > 0);
    for (int i = 0; i < kSegments; ++i) {
        Segment& s = segments_[static_cast<size_t>(i)];
        for (size_t k = 0; k < s.puffs.size(); ++k) {
            auto& puff = s.puffs[k];
            if (puff->alpha > 0) {
                puff->x += 0.5 * trig::sin(i + 1 + 0.02 * play.levelFrameCount);
                puff->y += -0.7 * s.riseSpeed[k];
                puff->xScale += (10 - puff->xScale) * 0.0002;
                puff->yScale = puff->xScale;
                s.puffTarget[k] -= s.riseSpeed[k] * 0.007 * s.fadeSpeed[k];
                // The target falls steadily from 1 to below 0 and alpha follows it by 2 % of the
                // gap, so a puff swells in softly and then thins out. Only a target below 0 can
                // bring alpha back to idle.
                puff->alpha += (s.puffTarget[k] - puff->alpha) * 0.02;
                if (puff->alpha < 0) puff->alpha = 0;
            } else if (cooking) {
                s.riseSpeed[k] = ctx.rng.intIn(10, 150) * 0.02;
                // Must be above 0, or the next frame would take the puff for idle and start it
                // over.
                puff->alpha = 0.01;
                s.puffTarget[k] = 1;
                puff->toFront();
                float grey = static_cast<float>(ctx.rng.intIn(10, 100) * 0.01);
                puff->tint = Color(grey, grey, grey, static_cast<float>(std::max(0.0, play.doneness - 0.1)));
                // Rise speeds run from 0.2 to 3, so a slow puff starts 7.5 times its size and a
                // fast one at half.
                puff->xScale = puff->yScale = 1.5 / s.riseSpeed[k];
                Vec2 p = ctx.world.position(s.body);
                puff->x = p.x;
                puff->y = p.y;
            }
        }
    }
}

}  // namespace morvel::game
