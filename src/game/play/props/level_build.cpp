/*
 * Turns level pictures into stage nodes and static bodies that share one place. tracedLayer makes
 * the node, then has the picture's outlines traced and passed to staticBody, which builds the
 * loops and registers the body with the level and its owner. layerB builds on that and fills the
 * level's layer B slots. Bounce and friction are read from the build at the moment of the call, so
 * a caller sets them first.
 */
#include "game/play/props/level_build.h"

#include <algorithm>

#include "base/log.h"
#include "physics/outline_tracer.h"
#include "game/context/game_context.h"

namespace morvel::game {

namespace {
constexpr double kTraceFrame = 2048;    // outlines are measured in a 2048-texel frame
constexpr double kTraceCoarseness = 5;  // texels of that frame
}  // namespace

std::vector<std::vector<Vec2>> traceStageOutlines(const render::Image& picture, double size) {
    std::vector<std::vector<Vec2>> out;
    if (picture.empty()) return out;
    physics::TraceOptions opt;
    double texelsPerFrame = picture.width / kTraceFrame;
    // The tolerance follows the picture's width: 1024 texels wide gives 0.5 × 5 = 2.5 texels,
    // while 200 wide would give 0.49 and is held at 0.5.
    opt.coarseness = std::max(0.5, kTraceCoarseness * texelsPerFrame);
    auto outlines = physics::traceOutlinesRgba(picture.rgba.data(), picture.width, picture.height, picture.width * 4, opt);
    for (auto& o : outlines) {
        std::vector<Vec2> chain;
        chain.reserve(o.size());
        // Texel 0 lands at -size/2 and the far edge at +size/2 on both axes, so a picture that
        // isn't square is stretched to a square.
        for (const auto& p : o)
            chain.push_back({(p.x / picture.width - 0.5) * size, (p.y / picture.height - 0.5) * size});
        out.push_back(std::move(chain));
    }
    return out;
}

scene::ImageNodePtr LevelBuild::picture(const std::string& path, double w, double h) {
    // Drawing, the texture needs the texels anyway: decoded once here, the tracer reads them
    // too (unless the level's read-ahead has uploaded it already). Without drawing only a
    // traced picture needs them, and its maker decodes it.
    const double drawn = std::max(w, h);
    const bool present = ctx.renderer && !ctx.assets.textureReady(path, drawn) ? ctx.assets.loadImage(path, drawn) != nullptr
                                                                              : ctx.assets.has(path, drawn);
    if (!present) log("loadLevel: picture missing", path);
    return ctx.picture(path, w, h);
}

void LevelBuild::place(const scene::NodePtr& node, bool toBack) {
    Vec2 p = objectPlace();
    node->x = p.x;
    node->y = p.y;
    ctx.gameGroup->insert(node);
    if (toBack) node->toBack();
}

physics::BodyId LevelBuild::staticBody(const std::vector<std::vector<Vec2>>& chains, double b, double f, bool sensor,
                                       int16_t group, uint64_t flags, Prop* owner) {
    physics::BodyDef def;
    def.type = physics::BodyType::Static;
    def.position = objectPlace();
    def.userData = flags;
    physics::BodyId body = ctx.world.createBody(def);
    physics::FixtureDef fix;
    fix.friction = f;
    fix.bounce = b;
    fix.isSensor = sensor;
    fix.groupIndex = group;
    fix.userData = flags;
    // The chains are relative to the body's position, and so are the points added to the owner's
    // outline.
    for (const auto& chain : chains) {
        ctx.world.addChainLoop(body, chain, fix);
        if (owner)
            for (Vec2 p : chain) owner->outline.add(p);
    }
    level.addBody(body, owner);
    return body;
}

scene::ImageNodePtr LevelBuild::layerB(Prop& owner, const std::string& path, bool sensor, bool toBack) {
    auto node = tracedLayer(path, sensor, &owner);
    if (toBack) node->toBack();
    level.levelImageB = node;
    // A copy of the owner's bodies, so it has to follow tracedLayer, which adds the new one.
    level.layerBBodies = owner.bodies;
    owner.nodes.push_back(node);
    return node;
}

scene::ImageNodePtr LevelBuild::tracedLayer(const std::string& path, bool sensor, Prop* owner) {
    auto node = picture(path, rec.nameLine.size, rec.nameLine.size);
    place(node, false);
    // Without a decoded image the node stands with no body.
    if (auto img = ctx.assets.loadImage(path, rec.nameLine.size))
        staticBody(traceStageOutlines(*img, rec.nameLine.size), bounce, friction, sensor, 0, kIsBase, owner);
    return node;
}

}  // namespace morvel::game
