#pragma once
#include "game/play/props/level_objects.h"

namespace morvel::game {

/// Hands a contact of a strip segment to the level's props. A contact with the object
/// (`withObject`: the other body is part of it) goes through the steps in their order —
/// spray, glue, hot plate, belt, switches, blower bursts, toilet roll — each step to the
/// props that take part in it, in line order; then every contact of a segment goes to the
/// splash step.
void dispatchSegmentContact(GameContext& ctx, const LevelObjects& level, const SegmentContact& contact, bool withObject);

}  // namespace morvel::game
