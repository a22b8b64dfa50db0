#pragma once
#include <string>

#include "game/play/props/level_objects.h"
#include "game/play/props/prop_dispatch.h"
#include "game/play/props/prop_registry.h"

namespace morvel::game {

struct GameContext;

/// Zoom and offset of the stage for a record (s, ox, oy).
void stageTransformFor(const LevelRecord& record, double W, double H, int iPadOne, double& s, double& ox,
                       double& oy);

/// Takes the previous level's pictures, bodies and props away (at the next level load).
void removeLevel(GameContext& ctx, LevelObjects& level);

/// Tears down the previous level and builds the one at `play.currentLevelIndex` (or the user
/// level): the main picture and its outline, the props of its lines in line order, the dark
/// pictures, the stage zoom. Leaves `gameState` at "loading".
/// `sounds` reaches the props that play one (the fire truck); null builds them silent.
/// `words` fills the toilet roll's sheets; null leaves them blank.
void loadLevel(GameContext& ctx, LevelObjects& level, GameSounds* sounds = nullptr, WordsOfWisdom* words = nullptr);

}  // namespace morvel::game
