// Layers B, C and D: pictures the size of the object, each with an outline of its own that
// is part of the object.
#include "game/play/props/prop_registry.h"

namespace morvel::game {

namespace {

scene::NodePtr& slotOf(LevelObjects& level, const std::string& kind) {
    return kind == "b" ? level.levelImageB : kind == "c" ? level.levelImageC : level.levelImageD;
}

}  // namespace

std::unique_ptr<Prop> makeTracedLayer(LevelBuild& b, const ModifierLine& line) {
    auto prop = std::make_unique<Prop>();
    // "noCollider": the layer's outline is a sensor the strip passes through.
    bool sensor = line.text(0) == "noCollider";
    auto node = b.tracedLayer(b.idPicture(line.kind), sensor, prop.get());
    node->name = "layer" + line.kind;
    slotOf(b.level, line.kind) = node;
    if (line.kind == "b") b.level.layerBBodies = prop->bodies;
    prop->nodes.push_back(node);
    return prop;
}

std::unique_ptr<Prop> makeBonus3cLayer(LevelBuild& b, const ModifierLine&) {
    auto prop = std::make_unique<Prop>();
    auto node = b.tracedLayer(basePicturePath("bonus3c"), false, prop.get());
    b.level.levelImageB = node;
    b.level.layerBBodies = prop->bodies;
    prop->nodes.push_back(node);
    return prop;
}

}  // namespace morvel::game
