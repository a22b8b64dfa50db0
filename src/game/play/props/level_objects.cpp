/*
 * Records which prop a body belongs to, with null for the object's own, and takes a prop's nodes
 * and bodies away again.
 */
#include "game/play/props/level_objects.h"
#include "game/context/game_context.h"

namespace morvel::game {

Prop* LevelObjects::propOf(physics::BodyId body) const {
    auto it = propOfBody_.find(body);
    return it == propOfBody_.end() ? nullptr : it->second;
}

void LevelObjects::addBody(physics::BodyId body, Prop* prop) {
    bodies.push_back(body);
    if (prop) {
        prop->bodies.push_back(body);
        propOfBody_[body] = prop;
    }
}

void Prop::remove(GameContext& ctx) {
    for (auto& node : nodes) {
        if (!node) continue;
        ctx.tweens.cancelAll(node);
        node->removeSelf();
    }
    for (auto body : bodies) ctx.world.destroyBody(body);
    // Emptied lists leave a second call nothing to remove or destroy.
    nodes.clear();
    bodies.clear();
}

}  // namespace morvel::game
