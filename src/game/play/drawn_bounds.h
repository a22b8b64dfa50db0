#pragma once
#include <string>
#include <vector>

#include "scene/transform.h"

namespace morvel::game {

struct GameContext;
struct LevelObjects;

/// Where one of a level's pictures is drawn: its opaque texels' box in content units.
struct DrawnPicture {
    std::string path;  ///< the picture's bundle path
    scene::Rect bounds;
};

/// The drawn boxes of every picture the level put on the stage (its object, the layers and
/// the props' pictures), counting only texels that show (alpha above a faint edge).
std::vector<DrawnPicture> drawnPictures(GameContext& ctx, const LevelObjects& level);

}  // namespace morvel::game
