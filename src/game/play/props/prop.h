#pragma once
#include <nlohmann/json.hpp>
#include <vector>

#include "base/math.h"
#include "game/context/frame_phase.h"
#include "physics/world.h"
#include "scene/node.h"
#include "scene/transform.h"

namespace morvel::game {

struct GameContext;

/// Where a prop takes part in a contact that begins between a strip segment and the object:
/// the steps run in this order, then the splash rule runs for any contact of a segment.
enum class ContactStep { None, Spray, Glue, HotPlate, Belt, Switches, BlowerBurst, ToiletRoll, Splash };

/// A contact of a strip segment as a prop sees it.
struct SegmentContact {
    bool began = true;
    physics::BodyId segment;  ///< the strip's segment
    physics::BodyId other;    ///< what it touches
    uint64_t segmentFlags = 0, otherFlags = 0;
    Vec2 point;               ///< stage units
    Vec2 segmentVelocity, otherVelocity;  ///< units/s, before the step resolved the contact
    bool withThisProp = false;  ///< `other` is one of this prop's bodies
};

/// One twist of a level, made from one modifier line: pictures, bodies and rules that live
/// from the level's load to the next one. Every hook does nothing unless a kind needs it.
class Prop {
public:
    virtual ~Prop() = default;

    /// Its work in one step of the per-frame update.
    virtual void frame(GameContext& ctx, FramePhase phase) {}
    /// The contact step it takes part in (None: it ignores contacts).
    virtual ContactStep contactStep() const { return ContactStep::None; }
    virtual void contact(GameContext& ctx, const SegmentContact& c) {}
    /// A touch at (x, y) in content units, after every screen had it (the cursor follows it).
    virtual void touch(GameContext& ctx, double x, double y) {}
    /// The hand brings a new strip.
    virtual void newStrip(GameContext& ctx) {}
    /// The victory is about to take the photograph.
    virtual void beforePhotograph(GameContext& ctx) {}
    /// Its part of the state dump (nothing by default).
    virtual void dump(nlohmann::json& out) const {}
    /// Whether its body is moving under the strip: a strip lying on it then rides along and
    /// is not at rest, however slowly its ends go (the victory rule counts no still frame).
    virtual bool movesUnderTheStrip(const GameContext& ctx) const { return false; }

    /// The next level load takes it away: its pictures leave the stage (their tweens
    /// cancelled) and its bodies leave the world.
    virtual void remove(GameContext& ctx);

    /// What it put on the stage and in the world; the level's removal takes them.
    std::vector<scene::NodePtr> nodes;
    std::vector<physics::BodyId> bodies;
    /// The bounds of its traced bodies' outlines around their origin, in stage units.
    scene::Rect outline;
    /// `outline` with its origin at `at`, for the dump: left, top, right, bottom.
    nlohmann::json outlineAt(Vec2 at) const {
        return {{"left", at.x + outline.xMin}, {"top", at.y + outline.yMin}, {"right", at.x + outline.xMax},
                {"bottom", at.y + outline.yMax}};
    }
};

}  // namespace morvel::game
