/*
 * Builds the pan, the strip of eight hinged segments and their pictures, then takes one strip
 * after another through its life. build has to run first, since the other methods reuse its
 * bodies, joints and nodes. newMorvel lines the segments up under the sliding hand and holds
 * segment 1 by a touch joint; releaseMorvel opens that grip, called from a finger press, the
 * arrival timer or fling. The game state and handMoving_ decide whether a finger may release.
 * Delayed steps carry a token from strips_, so those of an earlier strip do nothing.
 */
#include "game/play/strip/strip.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "base/log.h"
#include "base/math.h"
#include "game/context/game_context.h"

namespace morvel::game {

namespace {

constexpr double kPanYBelowCentre = 30;  // the pan sits 30 units below the screen's middle
constexpr double kLeverArm = 100;        // the lever grabs the pan 100 units right of its centre
constexpr int kBandSteps = 16;
constexpr int kOverlaySteps = 10;

/// Rest layout of a band's texture: across 0 … 1, along in `steps` equal steps.
std::vector<Vec2> bandUvs(int steps) {
    // The two edges of a row follow each other, and the mesh's vertices must keep the same order.
    // With 16 steps there are 17 rows, 34 points, and row 4 lies at 4 / 16 = 0.25.
    std::vector<Vec2> uv{{0, 0}, {1, 0}};
    for (int k = 1; k <= steps; ++k) {
        uv.push_back({0, static_cast<double>(k) / steps});
        uv.push_back({1, static_cast<double>(k) / steps});
    }
    return uv;
}


}  // namespace

double Strip::offStageX(const GameContext& ctx) const {
    // On a zoomed-out stage the screen's left edge lies further out.
    const double scale = ctx.stage.scale();
    // At scale 0.5 the hand starts from -110 / 0.5 = -220; at 1 or more it starts from -110.
    return scale < 1 ? kPivotX / scale : kPivotX;
}

double Strip::panY(const GameContext& ctx) const { return ctx.H() / 2 + kPanYBelowCentre; }

Vec2 Strip::leverPoint(const GameContext& ctx) const { return {kPanX + kLeverArm, panY(ctx)}; }

void Strip::build(GameContext& ctx) {
    physics::World& w = ctx.world;
    const double py = panY(ctx);

    // The pan: an invisible body hinged 190 units to its left, pulled by a lever.
    physics::BodyDef panDef;
    panDef.type = physics::BodyType::Dynamic;
    panDef.position = {kPanX, py};
    panDef.userData = kIsPan;
    panBody_ = w.createBody(panDef);
    physics::FixtureDef panFix;
    panFix.density = 1;
    panFix.friction = 0.01;
    panFix.groupIndex = -1;
    panFix.userData = kIsPan;
    w.addPolygon(panBody_, {{-55, -12}, {90, -12}, {90, 0}, {80, 12}, {-55, 12}}, panFix);

    physics::BodyDef pivotDef;
    pivotDef.position = {kPivotX, py};
    pivotBody_ = w.createBody(pivotDef);
    physics::FixtureDef pivotFix;
    // The pivot only carries the hinge; as a sensor its box pushes nothing away.
    pivotFix.isSensor = true;
    w.addBox(pivotBody_, 10, 10, pivotFix);
    physics::RevoluteJointDef hinge;
    hinge.bodyA = pivotBody_;
    hinge.bodyB = panBody_;
    hinge.anchor = {kPivotX, py};
    panPivot_ = w.createRevoluteJoint(hinge);

    // The lever: 5 Hz and a pull of a thousand times the pan's weight swing the pan up in
    // about a fifth of a second, firmly enough to toss the strip, softly enough to look
    // like a wrist.
    physics::TouchJointDef lever;
    lever.body = panBody_;
    lever.anchor = leverPoint(ctx);
    lever.frequencyHz = 5;
    lever.dampingRatio = 0.6;
    // The mass comes from the polygon, so the pan's shape has to be added before this line.
    lever.maxForce = 1000 * w.mass(panBody_) * 9.8;
    lever_ = w.createTouchJoint(lever);
    // y grows downwards, so the pan starts lowered: the joint took hold at the lever point, and
    // its target now lies 65 units below.
    w.setTarget(lever_, leverPoint(ctx) + Vec2{0, 65});

    auto panSheet = ctx.sheet("tex/pan_sheet.png", 210, 130, 210, 26, 5);
    panPicture_ = std::make_shared<scene::SpriteNode>(panSheet, 1);
    panPicture_->setWidth(210);
    panPicture_->setHeight(26);
    panPicture_->x = 76;
    panPicture_->y = ctx.H() / 2 + 68.5;
    panPicture_->rotation = 11.8;
    panPicture_->name = "panPicture";
    ctx.gameGroup->insert(panPicture_);

    // The strip: eight segments joined by limited hinges, parked off the stage.
    auto segmentSheet = ctx.sheet("tex/morvel_sheet.4.png", 100, 160, 20, 20, 40);
    for (int i = 1; i <= kSegments; ++i) {
        Segment& s = segments_[static_cast<size_t>(i - 1)];
        physics::BodyDef def;
        // Kinematic bodies do not fall, so the strip stays parked until the first newMorvel makes
        // them dynamic.
        def.type = physics::BodyType::Kinematic;
        def.position = {-1000, py - 130 + 10.0 * i};
        def.bullet = true;
        def.userData = kIsMorvelPiece | (i == 1 ? uint64_t{kIsLeftEnd} : 0) | (i == kSegments ? uint64_t{kIsRightEnd} : 0);
        s.body = w.createBody(def);
        ctx.segments[static_cast<size_t>(i - 1)] = s.body;
        physics::FixtureDef f;
        f.density = (i == 1 || i == kSegments) ? 0.12 : 0.02;
        f.bounce = 0.05;
        f.friction = 0.37;
        // The middle shapes reach 10 units up and down from centres 10 apart, so neighbours
        // overlap even at rest. One shared negative group keeps the segments from colliding with
        // each other.
        f.groupIndex = -2;
        f.userData = def.userData;
        // Only the side towards a neighbour tapers out to 10 units; the strip's two free ends are
        // flat, 5 from the centre.
        if (i == 1)
            w.addPolygon(s.body, {{-8, -5}, {8, -5}, {8, 5}, {3, 10}, {-3, 10}, {-8, 5}}, f);
        else if (i == kSegments)
            w.addPolygon(s.body, {{-8, -5}, {-3, -10}, {3, -10}, {8, -5}, {8, 5}, {-8, 5}}, f);
        else
            w.addPolygon(s.body, {{-8, -5}, {-3, -10}, {3, -10}, {8, -5}, {8, 5}, {3, 10}, {-3, 10}, {-8, 5}}, f);

        // Each segment has five frames in a row on the sheet; this picks the first, 1 for segment
        // 1 and 36 for segment 8.
        s.sprite = std::make_shared<scene::SpriteNode>(segmentSheet, 5 * (i - 1) + 1);
        s.sprite->setWidth(20);
        s.sprite->setHeight(20);
        s.sprite->alpha = 0;  // the segments only carry the physics; the band shows the strip
        s.sprite->x = -1000;
        ctx.gameGroup->insert(s.sprite);
    }
    for (int i = 2; i <= kSegments; ++i) {
        Segment& s = segments_[static_cast<size_t>(i - 1)];
        physics::RevoluteJointDef j;
        j.bodyA = segments_[static_cast<size_t>(i - 2)].body;
        j.bodyB = s.body;
        // Half a spacing above the lower segment's centre is midway to the one before: for segment
        // 2 at py - 110 the hinge is at py - 115. The segments must stand upright and 10 apart
        // when the hinges are made.
        j.anchor = w.position(s.body) + Vec2{0, -kSegmentSpacing / 2};
        j.enableLimit = true;
        j.lowerDeg = -13;
        j.upperDeg = 13;
        s.joint = w.createRevoluteJoint(j);
    }
    // Segment 1 hangs from the hand on a joint stiff enough to pin it there.
    physics::TouchJointDef grip;
    grip.body = segments_[0].body;
    grip.anchor = w.position(segments_[0].body);
    grip.frequencyHz = 1000;
    grip.dampingRatio = 0.7;
    // Without force the grip holds nothing; newMorvel closes it. It sits in the same field as the
    // hinges of the other segments, so loops over the hinges start at segment 2.
    grip.maxForce = 0;
    segments_[0].joint = w.createTouchJoint(grip);

    for (auto& s : segments_)
        for (int k = 0; k < kPuffsPerSegment; ++k) {
            auto puff = ctx.picture("tex/blur_dot.png", 100, 100);
            puff->alpha = 0;
            puff->x = -1000;
            puff->name = "smoke";
            // Speeds are drawn once and kept for all strips: 0.1 to 1 for rising and 0.25 to 0.75
            // for fading, so the puffs do not move in step.
            s.riseSpeed[static_cast<size_t>(k)] = ctx.rng.intIn(10, 100) * 0.01;
            s.fadeSpeed[static_cast<size_t>(k)] = ctx.rng.intIn(5, 15) * 0.05;
            s.puffTarget[static_cast<size_t>(k)] = 1;
            s.puffs[static_cast<size_t>(k)] = puff;
            ctx.gameGroup->insert(puff);
        }

    bandSheet_ = ctx.sheet("tex/mod/morvel10_sheet.png", 1600, 1960, 160, 980, 20);
    auto makeBand = [&](int steps, const char* name, bool visible) {
        auto m = std::make_shared<scene::MeshNode>(bandSheet_->texture, std::vector<Vec2>(2 + 2 * steps),
                                                   bandUvs(steps));
        m->uvRect = bandSheet_->uvRect(1);
        m->path = bandSheet_->path;
        m->name = name;
        m->visible = visible;
        return m;
    };
    overlayBand_ = makeBand(kOverlaySteps, "overlayBand", true);
    overlayBand_->alpha = 0;  // shows only for variants with an overlay picture
    band_ = makeBand(kBandSteps, "band", true);
    overlayClone_ = makeBand(kOverlaySteps, "overlayClone", false);
    overlayClone_->alpha = 0;
    bandClone_ = makeBand(kBandSteps, "bandClone", false);
    for (auto& m : {overlayBand_, band_, overlayClone_, bandClone_}) ctx.gameGroup->insert(m);
    // An overlay is a whole picture of its own, not a frame of the band sheet, so the frame set by
    // makeBand is replaced by the full texture.
    for (auto& m : {overlayBand_, overlayClone_}) m->uvRect = {0, 0, 1, 1};

    for (auto& s : segments_) {
        s.extra = std::make_shared<scene::ImageNode>(nullptr, 50, 50);
        s.extra->alpha = 0;
        s.extra->x = -1000;
        s.extra->name = "extra";
        ctx.gameGroup->insert(s.extra);
    }
    // newMorvel moves the hand's target and arms, so they have to exist before the first strip.
    buildHand(ctx);
}

bool Strip::segmentOneRotationFixed(const GameContext& ctx) const {
    return ctx.world.isFixedRotation(segments_[0].body);
}

void Strip::setLimits(GameContext& ctx, double deg) {
    // jointStrain measures against this copy, so the hinges' limits should be changed through
    // here.
    limitDeg_ = deg;
    for (int i = 2; i <= kSegments; ++i) ctx.world.setLimits(segments_[static_cast<size_t>(i - 1)].joint, -deg, deg);
}

void Strip::setBandFrame(int frame) {
    for (auto& m : {band_, bandClone_}) m->uvRect = bandSheet_->uvRect(frame);
}

void Strip::setLinearDamping(GameContext& ctx, double damping) {
    for (auto& s : segments_) ctx.world.setLinearDamping(s.body, damping);
}

bool Strip::anySegmentStatic(const GameContext& ctx) const {
    for (const auto& s : segments_)
        if (ctx.world.type(s.body) == physics::BodyType::Static) return true;
    return false;
}

Strip::JointStrain Strip::jointStrain(const GameContext& ctx) const {
    JointStrain out;
    for (int i = 2; i <= kSegments; ++i) {
        physics::BodyId a = segment(i - 1), b = segment(i);
        // The remainder brings the difference into -180 to 180, so full turns do not count: angles
        // of -5 and 350 differ by 355, which becomes -5, a bend of 5 degrees.
        double bend = std::fabs(std::remainder(ctx.world.angleDeg(b) - ctx.world.angleDeg(a), 360.0));
        out.bendDeg = std::max(out.bendDeg, bend);
        // The hinge sits halfway between the centres, kSegmentSpacing / 2 from each.
        Vec2 onA = ctx.world.worldPoint(a, {0, kSegmentSpacing / 2});
        Vec2 onB = ctx.world.worldPoint(b, {0, -kSegmentSpacing / 2});
        // A gap of 2 units between the two anchors counts as 2 / 10 = 0.2. Each figure keeps its
        // own maximum, so they may come from different hinges.
        out.stretch = std::max(out.stretch, len(onA.x, onA.y, onB.x, onB.y) / kSegmentSpacing);
        Vec2 pa = ctx.world.position(a), pb = ctx.world.position(b);
        out.spanUnits = std::max(out.spanUnits, len(pa.x, pa.y, pb.x, pb.y));
    }
    out.overLimitDeg = std::max(0.0, out.bendDeg - limitDeg_);
    return out;
}

void Strip::newMorvel(GameContext& ctx) {
    PlayState& play = ctx.play;
    physics::World& w = ctx.world;
    // Renewing makes the tokens of earlier strips stale, which disarms their timers still waiting
    // below.
    const Generation::Token strip = strips_.renew();

    if (ctx.saved.morvelCount < INT_MAX) ctx.saved.morvelCount++;
    saveMorvelCount(ctx.storage, ctx.saved);
    play.setGameState(GameState::Holding, "newMorvel");
    play.doneness = 0;

    for (auto& a : arms()) {
        a->x = -1000;
        a->visible = true;
    }
    // A release shortly before may still be turning the fingers; its tweens would overwrite the
    // zero set here. The hand's target below is freed from its leaving slide for the same reason.
    ctx.tweens.cancelAll(arm2_);
    ctx.tweens.cancelAll(arm3_);
    arm2_->rotation = 0;
    arm3_->rotation = 0;

    play.touchedBase = false;
    play.panContacts = play.hotContacts = play.beltContacts = 0;
    play.stillFrames = play.brokenStillRuns = 0;

    const double targetX = kPivotX + 200, targetY = panY(ctx) - 210;  // (90, H/2 − 180)
    ctx.tweens.cancelAll(handTarget_);
    handTarget_->x = targetX;
    handTarget_->y = targetY;
    handMoving_ = true;
    handLeaving_ = false;

    // With the editor open on a user level the hand stands in place at once. No slide or arrival
    // timer starts, so this method leaves handMoving_ set, the damping at 10 and the limit at 5.
    bool editorOpen = play.isPlayingUserLevel && play.editorIsOpen;
    if (!editorOpen) {
        handTarget_->x = offStageX(ctx);
        ctx.tweens.to(handTarget_, {{scene::TweenProp::X, targetX}}, 600, 0, scene::Easing::InOutQuad);
        ctx.timers.after(630, [this, &ctx, strip] {
            if (!strips_.isCurrent(strip)) return;  // a newer strip took over
            handMoving_ = false;
            for (auto& s : segments_) {
                ctx.world.setLinearDamping(s.body, 0.1);
                ctx.world.setAngularDamping(s.body, 0);
            }
            setLimits(ctx, 13);
            // fingerDown does not release while the hand moves, so a finger pressed during the
            // slide and still down is served here.
            if (ctx.play.fingerDown && ctx.play.gameState() == GameState::Holding) releaseMorvel(ctx);
        });
    }

    // One look for the whole strip; the carrot has its own.
    int look = play.morvelIsVegan ? kCarrotFrame : ctx.rng.intIn(1, 4);
    for (int i = 1; i <= kSegments; ++i) {
        Segment& s = segments_[static_cast<size_t>(i - 1)];
        s.sprite->tint = colors::white;
        s.extra->tint = colors::white;
        s.extra->visible = true;
        // Strong damping and the narrow limit set below keep the strip from swinging while the
        // hand carries it; the arrival timer eases both.
        w.setLinearDamping(s.body, 10);
        w.setAngularDamping(s.body, 10);
        w.setType(s.body, physics::BodyType::Dynamic);
        // The target already stands at the start of its slide, so the strip begins there too,
        // hanging down from segment 1 to segment 8, 70 units below. Old speeds are cleared after
        // the move, or the last strip's motion would carry on.
        w.setTransform(s.body, {handTarget_->x, handTarget_->y + 10.0 * (i - 1)}, 0);
        w.setLinearVelocity(s.body, {0, 0});
        w.setAngularVelocity(s.body, 0);
        w.setAwake(s.body, true);
        s.sprite->visible = true;
        s.sprite->setFrame(5 * (i - 1) + look);
    }
    if (!dynamicYet_) {
        // The grip's stiffness follows the segment's mass, which it only has once dynamic.
        w.setFrequency(segments_[0].joint, 1000);
        w.setDampingRatio(segments_[0].joint, 0.7);
        dynamicYet_ = true;
    }
    setLimits(ctx, 5);

    bandFrame_ = newStripBandFrame(variant_, play.morvelIsVegan, skinTone_, ctx.rng);
    setBandFrame(bandFrame_);
    // The arm's overlay is skin; every other overlay keeps its own colours.
    const Color overlayTint = variant_.name == "arm" ? skinRgb(skinTone_) : colors::white;
    for (auto& m : {band_, overlayBand_}) {
        m->x = 0;
        m->visible = true;
        m->tint = m == band_ ? colors::white : overlayTint;
    }
    for (auto& m : {bandClone_, overlayClone_}) {
        m->visible = cloneShown_;
        m->tint = m == bandClone_ ? colors::white : overlayTint;
    }
    hideStrokes();
    // The six trails follow segments 2 to 7 and the marker segment 8. Their last points are taken
    // after the move, or a stroke could run from the old strip's place to the new one.
    for (int k = 0; k < 6; ++k) trailLast_[static_cast<size_t>(k)] = w.position(segments_[static_cast<size_t>(k + 1)].body);
    markerLast_ = w.position(segments_[kSegments - 1].body);

    // The grip starts loose and closes 10 ms later, so the strip does not jump to the hand.
    w.setMaxForce(segments_[0].joint, 0);
    w.setTarget(segments_[0].joint, {handTarget_->x, handTarget_->y});
    // Fixed rotation also marks the strip as held: releaseMorvel clears it, and the timer below
    // then leaves the grip open if the release came within the 10 ms.
    w.setFixedRotation(segments_[0].body, true);
    ctx.timers.after(10, [this, &ctx, strip] {
        if (strips_.isCurrent(strip) && ctx.world.isFixedRotation(segments_[0].body)) ctx.world.setMaxForce(segments_[0].joint, 100);
    });
}

void Strip::releaseMorvel(GameContext& ctx) {
    physics::World& w = ctx.world;
    ctx.play.setGameState(GameState::Playing, "releaseMorvel");
    ctx.tweens.to(arm2_, {{scene::TweenProp::Rotation, 10}}, 200, 0, scene::Easing::OutBack);
    ctx.tweens.to(arm3_, {{scene::TweenProp::Rotation, -12}}, 200, 0, scene::Easing::OutBack);
    // Set again for the way out, so that fingerDown does not take the hand for one that has
    // arrived.
    handMoving_ = true;
    handLeaving_ = true;
    // The arrival slide may still be running when fling releases early, and two tweens must not
    // drive the same x.
    ctx.tweens.cancelAll(handTarget_);
    ctx.tweens.to(handTarget_, {{scene::TweenProp::X, offStageX(ctx)}}, 500, 100, scene::Easing::InQuart);
    // A strip flung right by the hand's arrival would fly off: it falls straight instead.
    if (w.linearVelocity(segments_[0].body).x > 70)
        for (auto& s : segments_) w.setLinearVelocity(s.body, {0, w.linearVelocity(s.body).y});
    w.setFixedRotation(segments_[0].body, false);
    w.setMaxForce(segments_[0].joint, 0);
}

void Strip::fingerDown(GameContext& ctx) {
    ctx.play.fingerDown = true;
    ctx.world.setDampingRatio(lever_, 1);
    ctx.play.panMoving = true;
    swingFrame_ = ctx.frameCount;
    // The target goes from below the lever point to 20 units above it, which swings the pan up.
    ctx.world.setTarget(lever_, leverPoint(ctx) + Vec2{0, -20});
    if (ctx.play.gameState() == GameState::Holding && !handMoving_) releaseMorvel(ctx);
}

void Strip::fingerUp(GameContext& ctx) {
    ctx.play.fingerDown = false;
    // Above 1 the lever is damped past critical, so the pan comes down more softly than it goes
    // up.
    ctx.world.setDampingRatio(lever_, 1.3);
    ctx.play.panMoving = true;
    swingFrame_ = ctx.frameCount;
    ctx.world.setTarget(lever_, leverPoint(ctx) + Vec2{0, 60});
}

bool Strip::fling(GameContext& ctx, Vec2 at, Vec2 velocity) {
    const GameState state = ctx.play.gameState();
    if (state != GameState::Holding && state != GameState::Playing) return false;
    // The grip has to open first, or it would pull segment 1 back to the hand. Any speeds the
    // release sets are overwritten in the loop.
    if (state == GameState::Holding) releaseMorvel(ctx);
    physics::World& w = ctx.world;
    // Turned a quarter to the right, each segment's hinge points keep meeting its neighbours'.
    for (int i = 1; i <= kSegments; ++i) {
        const physics::BodyId body = segments_[static_cast<size_t>(i - 1)].body;
        // Centres run from 35 left of the point to 35 right of it. Segment 1 at -35 has its lower
        // hinge point turned to -30, where the upper one of segment 2 at -25 also lies, so the
        // joints start without strain.
        w.setTransform(body, at + Vec2{10.0 * (i - 1) - 35, 0}, -90);
        w.setLinearVelocity(body, velocity);
        w.setAngularVelocity(body, 0);
        w.setLinearDamping(body, 0.1);
        w.setAngularDamping(body, 0);
        w.setAwake(body, true);
    }
    // A fling may come before the arrival timer, while the hinges are still held to 5 degrees.
    setLimits(ctx, 13);
    return true;
}

// Uses the same upright column as build, so the hinges stay closed. Only places, speeds and smoke
// are reset; the game state, body types and damping stay as they were.
void Strip::park(GameContext& ctx) {
    const double py = panY(ctx);
    for (int i = 1; i <= kSegments; ++i) {
        Segment& s = segments_[static_cast<size_t>(i - 1)];
        ctx.world.setTransform(s.body, {-1000, py - 130 + 10.0 * i}, 0);
        ctx.world.setLinearVelocity(s.body, {0, 0});
        ctx.world.setAngularVelocity(s.body, 0);
        for (size_t k = 0; k < s.puffs.size(); ++k) {
            s.puffs[k]->alpha = 0;
            s.puffTarget[k] = 1;
        }
    }
}

// newMorvel makes the arms, segments, extras and bands visible again, the clones only on a clone
// level, so anything more hidden here needs its counterpart there.
void Strip::hideForTitleCard(GameContext& ctx) {
    park(ctx);
    for (auto& a : arms()) a->visible = false;
    for (auto& s : segments_) {
        s.sprite->visible = false;
        s.extra->visible = false;
    }
    for (auto& m : {band_, overlayBand_, bandClone_, overlayClone_}) m->visible = false;
    // The dots are moved off the stage rather than hidden, since newMorvel does not switch their
    // visibility back on.
    for (auto& dot : oldDots_) dot->x = -1000;
    hideStrokes();
}

// Only the pictures change; the pan's body goes on moving and the strip stays visible.
void Strip::setPanAndHandVisible(bool visible) {
    panPicture_->visible = visible;
    for (auto& a : arms()) a->visible = visible;
}

}  // namespace morvel::game
