#pragma once
#include <cstdint>

namespace morvel::game {

/// Flags of bodies that the collision handler tests, kept in a body's user data. Only the
/// object, the pan and the strip have flags; a prop finds its own bodies through the level's
/// body-to-prop map instead.
enum BodyFlag : uint64_t {
    kIsBase = 1u << 0,        ///< part of the object: touching it counts as touching the object
    kIsPan = 1u << 1,
    kIsMorvelPiece = 1u << 2,
    kIsLeftEnd = 1u << 3,
    kIsRightEnd = 1u << 4,
    kIsMainBody = 1u << 8,       ///< the main picture's outline
    kMakesLeftSound = 1u << 9,   ///< slaps on it come from the left
    kMakesRightSound = 1u << 10, ///< slaps on it come from the right
};

}  // namespace morvel::game
