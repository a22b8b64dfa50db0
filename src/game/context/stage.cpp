/*
 * Keeps the placement twice, in plain fields and on the group, so toScreen() matches the drawing.
 */
#include "game/context/stage.h"

namespace morvel::game {

void Stage::place(double scale, double offsetX, double offsetY) {
    scale_ = scale;
    offsetX_ = offsetX;
    offsetY_ = offsetY;
    group_->x = offsetX;
    group_->y = offsetY;
    group_->xScale = group_->yScale = scale;
}

}  // namespace morvel::game
