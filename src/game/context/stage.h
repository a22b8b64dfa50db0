#pragma once
#include "base/math.h"
#include "scene/group.h"

namespace morvel::game {

/// The stage's zoom and offset on the screen: the group that holds the object, the props,
/// the pan, the strip and the hand. The level scene places it at each level load and the
/// victory zooms it onto the object for the photograph; nothing else moves it.
class Stage {
public:
    explicit Stage(scene::GroupPtr group) : group_(std::move(group)) {}

    /// Zoom `scale` and the stage's origin at (offsetX, offsetY) content units.
    void place(double scale, double offsetX, double offsetY);

    double scale() const { return scale_; }
    double offsetX() const { return offsetX_; }
    double offsetY() const { return offsetY_; }
    /// A stage point in content units of the screen.
    Vec2 toScreen(Vec2 stagePoint) const { return {offsetX_ + scale_ * stagePoint.x, offsetY_ + scale_ * stagePoint.y}; }

private:
    scene::GroupPtr group_;
    double scale_ = 1;
    double offsetX_ = 0, offsetY_ = 0;
};

}  // namespace morvel::game
