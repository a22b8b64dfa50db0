#pragma once
#include <string>

#include "base/math.h"
#include "game/looks/words_of_wisdom.h"
#include "scene/canvas_node.h"

namespace morvel::game {

struct GameContext;

/// Writes the newest unused entry of `words` on a sheet, replacing what the sheet showed, in
/// the sheet's own units (drawn at half size): the text in the entry's style centred in a
/// column 200 wide at `origin` + (35, 125), the largest of 46, 42 … 10 points under 190
/// high; below it the name and "month/day" on two lines centred at `origin` + 35 and
/// starting where the tallest text would end (about 250 below for 24 points), the largest
/// of 24, 22 … 6 points under 220 wide. The sheet stays blank when none is left (or there
/// are no words). Returns the entry's code ("" when blank).
std::string writeWordsOfWisdom(GameContext& ctx, WordsOfWisdom* words, scene::CanvasNode& sheet,
                               scene::GroupPtr& written, Vec2 origin);

}  // namespace morvel::game
