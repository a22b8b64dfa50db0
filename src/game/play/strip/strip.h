#pragma once
#include <array>

#include "scene/image_node.h"
#include "scene/mesh_node.h"
#include "scene/sprite_node.h"
#include "base/math.h"
#include "game/context/generation.h"
#include "physics/world.h"
#include "scene/group.h"
#include "scene/rect_node.h"
#include "game/looks/strip_looks.h"
#include <deque>
#include <nlohmann/json.hpp>

namespace morvel::game {

struct GameContext;

/// The pan, the strip of eight segments drawn as a textured band, and the hand that brings
/// each new strip. Built once at start-up; every level reuses them.
class Strip {
public:
    static constexpr int kSegments = 8;
    static constexpr int kPuffsPerSegment = 4;
    /// Distance between neighbouring segments' centres at rest, units; each hinge sits halfway.
    static constexpr double kSegmentSpacing = 10;

    /// Makes the pan, segments, bands, smoke puffs and hand on the stage (back to front).
    void build(GameContext& ctx);

    /// A new strip: the hand slides in holding it and lets go 630 ms later if a finger is down.
    void newMorvel(GameContext& ctx);
    /// The hand lets go; the strip falls.
    void releaseMorvel(GameContext& ctx);
    /// Finger down: the pan swings up (and a held strip is released once the hand arrived).
    void fingerDown(GameContext& ctx);
    /// Finger up: the pan swings down.
    void fingerUp(GameContext& ctx);
    /// Lays the strip flat (segment 1 on the left, 10 units apart) centred on a stage point,
    /// every segment moving at `velocity` (units/s): a held strip is let go first. Scripts
    /// use it to meet a prop in a chosen way whatever the pan's swing does. False, and
    /// nothing moves, unless a strip is held or in play.
    bool fling(GameContext& ctx, Vec2 at, Vec2 velocity);
    /// Every segment upright off the stage (between levels and at each victory).
    void park(GameContext& ctx);
    /// Hides everything the hand and strip show (title card).
    void hideForTitleCard(GameContext& ctx);
    /// A "clone" level: the strips from now on show a turned copy of their bands, placed
    /// from the object's place (stage units).
    void showClone(bool shown, Vec2 objectPlace) {
        cloneShown_ = shown;
        cloneObjectPlace_ = objectPlace;
    }
    bool cloneShown() const { return cloneShown_; }

    /// Per frame: the pan picture follows its body, the hand follows its target.
    void panPictureRule(GameContext& ctx);
    void handRule(GameContext& ctx);
    /// Per frame: the band's vertices from the segments.
    void updateBands(GameContext& ctx);
    /// Cooking tint of the segments and bands from ctx.play.doneness.
    void applyCookingTint(GameContext& ctx);
    /// Smoke puffs rise from a cooking strip.
    void updateSmoke(GameContext& ctx);

    /// Makes `name` the strip's variant and writes "morvelMod.json": the band frames of the
    /// next strips, the overlay bands, the extra pictures, the old dots, the rainbow's layers
    /// and the splash colour (`ctx.variantSplashColor`).
    void changeMorvelMod(GameContext& ctx, const std::string& name);
    /// Tints the hand, the back arm and the skin-tinted accessories; writes "skinColor.json".
    void changeSkinColor(GameContext& ctx, int tone);
    /// Puts an accessory on the three hands (or takes it off), keeping the table's stacking
    /// order, and writes "handAccessoires.json"; the invisible ring hides the hand with
    /// everything on it.
    void showAccessoire(GameContext& ctx, const std::string& name, bool on);
    /// Per frame: the variants' effects (old dots, anchovy, rainbow trails, marker line).
    void variantEffects(GameContext& ctx);
    /// The looks' part of the state dump: variant, band frame, overlays, extras, hands.
    nlohmann::json dumpLooks(const GameContext& ctx) const;

    /// The pan picture and the hand are left out of the victory photograph.
    void setPanAndHandVisible(bool visible);
    /// All segments get this linear damping (100 freezes the strip at a victory).
    void setLinearDamping(GameContext& ctx, double damping);
    bool anySegmentStatic(const GameContext& ctx) const;

    /// How far the hinges give at this moment.
    struct JointStrain {
        double bendDeg = 0;       ///< the largest angle between neighbouring segments
        double overLimitDeg = 0;  ///< how far the largest bend goes past the hinges' limit (0 within)
        double stretch = 0;       ///< the widest gap between a hinge's two anchors, per segment spacing
        double spanUnits = 0;     ///< the largest distance between neighbouring centres
    };
    JointStrain jointStrain(const GameContext& ctx) const;
    /// The hinges' limit now, degrees either way (5 while the hand brings the strip, 13 after).
    double limitDeg() const { return limitDeg_; }

    physics::BodyId segment(int i) const { return segments_[static_cast<size_t>(i - 1)].body; }
    physics::BodyId panBody() const { return panBody_; }
    bool segmentOneRotationFixed(const GameContext& ctx) const;
    bool handMoving() const { return handMoving_; }
    Vec2 handTarget() const { return {handTarget_->x, handTarget_->y}; }
    double panPictureRotation() const { return panPicture_->rotation; }
    const scene::MeshNodePtr& band() const { return band_; }
    /// The stage x from which the hand slides in and to which it leaves.
    double pivotX() const { return kPivotX; }

    static constexpr double kPanX = 80;
    static constexpr double kPivotX = -110;

private:
    struct Segment {
        physics::BodyId body;
        physics::JointId joint;  ///< pivot to the previous segment, or segment 1's touch joint
        scene::SpriteNodePtr sprite;
        scene::ImageNodePtr extra;
        std::array<scene::ImageNodePtr, kPuffsPerSegment> puffs;
        std::array<double, kPuffsPerSegment> riseSpeed{}, fadeSpeed{}, puffTarget{};
    };
    double panY(const GameContext& ctx) const;
    /// Where the hand comes from and goes to: just off the screen's left edge.
    double offStageX(const GameContext& ctx) const;
    Vec2 leverPoint(const GameContext& ctx) const;
    void setLimits(GameContext& ctx, double deg);
    void setBandFrame(int frame);

    std::array<Segment, kSegments> segments_;
    physics::BodyId panBody_, pivotBody_;
    physics::JointId panPivot_, lever_;
    scene::SpriteNodePtr panPicture_;
    scene::MeshNodePtr band_, overlayBand_, bandClone_, overlayClone_;
    scene::ImageSheetPtr bandSheet_;
    scene::GroupPtr handTarget_;
    bool handMoving_ = false;
    bool handLeaving_ = false;  ///< released: the hand slides back out
    /// The three hands are groups (the hand's picture with the accessories on it); the back
    /// arm is one picture.
    scene::GroupPtr arm1_, arm2_, arm3_;
    scene::ImageNodePtr armBack_;
    std::array<scene::ImageNodePtr, 3> handPictures_;
    /// The hand's four parts, which come, go and hide together.
    std::array<scene::NodePtr, 4> arms() const { return {arm1_, arm2_, arm3_, armBack_}; }
    std::array<scene::GroupPtr, 3> hands() const { return {arm1_, arm2_, arm3_}; }
    /// The old variant's dots, the hand's target, its three groups and the back arm.
    void buildHand(GameContext& ctx);
    void restackAccessories();
    void tintAccessories(GameContext& ctx);
    /// Trail strokes: painted at `bornMs`, they stay `holdMs`, fade out in `fadeMs` and go.
    struct Stroke {
        scene::ImageNodePtr node;
        double bornMs = 0, holdMs = 0, fadeMs = 0;
        bool rainbow = false;  ///< in a rainbow layer (else the marker's, below the pan)
    };
    void paintTrail(GameContext& ctx, int segment, Vec2& last, double perUnit, const char* picture,
                    const scene::GroupPtr& layer, Color tint, double scale, double holdMs, double fadeMs);
    void ageStrokes(GameContext& ctx);
    void hideStrokes();
    void oldDots(GameContext& ctx);
    void anchovy(GameContext& ctx);

    VariantLook variant_ = variantLook("morvel");
    int skinTone_ = 2;
    int bandFrame_ = 1;
    std::vector<std::string> worn_;
    std::array<scene::CircleNodePtr, 6> oldDots_;
    std::array<scene::GroupPtr, 6> rainbowLayers_;  ///< red … purple; empty unless rainbow
    std::array<Vec2, 6> trailLast_{};
    Vec2 markerLast_;
    double markerScale_ = 1;
    std::deque<Stroke> strokes_;
    bool dynamicYet_ = false;
    bool cloneShown_ = false;
    Vec2 cloneObjectPlace_;
    double limitDeg_ = 13;
    int swingFrame_ = -1;  ///< frames run when the finger last went down or up
    Generation strips_;  ///< one life per strip handed out: stale timers check it
};

}  // namespace morvel::game
