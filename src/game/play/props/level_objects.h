#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/play/props/prop.h"
#include "physics/world.h"
#include "scene/image_node.h"

namespace morvel::game {

/// The objects one level adds to the stage; they live from one loadLevel to the next.
struct LevelObjects {
    scene::ImageNodePtr levelImage;  ///< the main picture (also the main body's outline)
    /// The layer slots the level's lines fill (the display picture, layers, extra pictures);
    /// the dark pictures and the side sounds find them here.
    scene::NodePtr levelImageB, levelImageC, levelImageD;
    scene::NodePtr userLevelBackground;
    /// Every static body of the level, in the order they were made.
    std::vector<physics::BodyId> bodies;
    std::vector<scene::NodePtr> levelTexts;
    std::string pictureKey;  ///< e.g. "9", "18de", "bonus1"
    /// Body of the main picture (group −1) and its outline pieces (for tests and the dump).
    physics::BodyId mainBody{};
    int mainChains = 0;

    /// Layer B's traced bodies: a two-object level pans their slaps to the right.
    std::vector<physics::BodyId> layerBBodies;

    /// The level's props in line order, and which prop each of their bodies belongs to.
    std::vector<std::unique_ptr<Prop>> props;
    Prop* propOf(physics::BodyId body) const;
    /// Registers a body made for `prop` (or for the object itself when `prop` is null).
    void addBody(physics::BodyId body, Prop* prop);

private:
    struct BodyHash {
        size_t operator()(const physics::BodyId& b) const { return std::hash<uint64_t>{}((uint64_t{b.generation} << 32) ^ b.index); }
    };
    std::unordered_map<physics::BodyId, Prop*, BodyHash> propOfBody_;
};

}  // namespace morvel::game
