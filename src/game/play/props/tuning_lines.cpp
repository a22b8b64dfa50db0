// Lines that tune the level rather than add to it: bounce and friction of the outlines made
// after them, the still frames a victory needs, the object's own outlines, the order of the
// pictures, the background and the side sounds.
#include "game/play/props/prop_registry.h"
#include "game/context/game_context.h"

namespace morvel::game {

std::unique_ptr<Prop> applyBounce(LevelBuild& b, const ModifierLine& line) {
    b.bounce = line.number(0);
    return nullptr;
}

std::unique_ptr<Prop> applyFriction(LevelBuild& b, const ModifierLine& line) {
    b.friction = line.number(0, 0.9);
    b.ctx.play.stillFramesNeeded = 1;
    return nullptr;
}

std::unique_ptr<Prop> applyTolerance(LevelBuild& b, const ModifierLine& line) {
    b.ctx.play.stillFramesNeeded = static_cast<int>(line.number(0, 2));
    return nullptr;
}

std::unique_ptr<Prop> applyShape20(LevelBuild& b, const ModifierLine& line) {
    b.hasShape20 = true;
    b.shape20.clear();
    const double s = b.rec.nameLine.size / 1000.0;
    auto addChain = [&](const nlohmann::json& flat) {
        std::vector<Vec2> chain;
        if (flat.is_array())
            for (size_t j = 0; j + 1 < flat.size(); j += 2)
                if (flat[j].is_number() && flat[j + 1].is_number())
                    chain.push_back({flat[j].get<double>() * s, flat[j + 1].get<double>() * s});
        b.shape20.push_back(std::move(chain));
    };
    // The chains come as one field holding 20 lists, or as 20 fields.
    if (line.fields.size() == 1 && line.fields[0].is_array() && !line.fields[0].empty() && line.fields[0][0].is_array()) {
        for (const auto& c : line.fields[0]) addChain(c);
    } else {
        for (const auto& c : line.fields) addChain(c);
    }
    return nullptr;
}

std::unique_ptr<Prop> applyMainToBack(LevelBuild& b, const ModifierLine&) {
    if (b.level.levelImage) b.level.levelImage->toBack();
    return nullptr;
}

std::unique_ptr<Prop> applyBackground(LevelBuild& b, const ModifierLine& line) {
    if (line.text(0) == "black") b.ctx.backgroundColor = colors::black;
    return nullptr;
}

std::unique_ptr<Prop> makeSideSounds(LevelBuild& b, const ModifierLine&) {
    // A two-object level pans its slaps: layer B sounds right, the main object left.
    for (physics::BodyId body : b.level.layerBBodies)
        b.ctx.world.setUserData(body, b.ctx.world.userData(body) | kMakesRightSound);
    b.mainMakesLeftSound = true;
    return nullptr;
}

}  // namespace morvel::game
