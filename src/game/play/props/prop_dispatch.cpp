/*
 * Offers one contact to the props step by step, so the order of the steps, not that of the props,
 * decides which rule acts first.
 */
#include "game/play/props/prop_dispatch.h"
#include "game/context/game_context.h"

namespace morvel::game {

namespace {

void toStep(GameContext& ctx, const LevelObjects& level, const SegmentContact& contact, ContactStep step) {
    for (const auto& prop : level.props) {
        if (prop->contactStep() != step) continue;
        SegmentContact c = contact;
        // Worked out afresh in a copy for each prop, since props sharing a step all get the
        // contact, including those whose body was not touched.
        c.withThisProp = level.propOf(c.other) == prop.get();
        prop->contact(ctx, c);
    }
}

}  // namespace

void dispatchSegmentContact(GameContext& ctx, const LevelObjects& level, const SegmentContact& contact, bool withObject) {
    if (withObject)
        for (ContactStep step : {ContactStep::Spray, ContactStep::Glue, ContactStep::HotPlate, ContactStep::Belt,
                                 ContactStep::Switches, ContactStep::BlowerBurst, ContactStep::ToiletRoll})
            toStep(ctx, level, contact, step);
    toStep(ctx, level, contact, ContactStep::Splash);
}

}  // namespace morvel::game
