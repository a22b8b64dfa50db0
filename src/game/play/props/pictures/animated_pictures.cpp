// The display picture brought to life: sprayed on when the strip lands high on the object,
// scrolling as a band, or blinking on and off.
#include <cmath>

#include "base/log.h"
#include "game/play/props/prop_registry.h"
#include "game/context/game_context.h"
#include "scene/mesh_node.h"

namespace morvel::game {

namespace {

/// Stage y above which a landing sprays the picture on: far up on the object.
constexpr double kSprayHeight = -94;

class SprayedPicture : public Prop {
public:
    ContactStep contactStep() const override { return ContactStep::Spray; }
    void contact(GameContext& ctx, const SegmentContact& c) override {
        if (!c.began || sprayed_ || c.point.y >= kSprayHeight) return;
        sprayed_ = true;
        ctx.tweens.to(nodes.front(), {{scene::TweenProp::Alpha, 1}}, 1000);
    }
    void dump(nlohmann::json& out) const override {
        out["spray"] = {{"sprayed", sprayed_}, {"alpha", nodes.front()->alpha}};
    }

private:
    bool sprayed_ = false;
};

/// The band's picture repeats: the mesh shows it from `offset` to its right edge, then from
/// its left edge up to `offset`, as two quads of one strip.
class ScrollingBand : public Prop {
public:
    ScrollingBand(scene::MeshNodePtr mesh, double w, double h) : mesh_(std::move(mesh)), w_(w), h_(h) { layOut(); }
    void frame(GameContext& ctx, FramePhase phase) override {
        if (phase != FramePhase::Animations || ctx.play.levelFrameCount % 20 != 0) return;
        steps_ = (steps_ + 1) % 26;
        layOut();
    }
    void dump(nlohmann::json& out) const override { out["band"] = {{"offset", steps_ / 26.0}}; }

private:
    void layOut() {
        double o = steps_ / 26.0;
        double x0 = -w_ / 2, split = x0 + (1 - o) * w_, x1 = w_ / 2, top = -h_ / 2, bottom = h_ / 2;
        mesh_->vertices = {{x0, top}, {x0, bottom}, {split, top}, {split, bottom},
                           {split, top}, {split, bottom}, {x1, top}, {x1, bottom}};
        mesh_->uvs = {{o, 0}, {o, 1}, {1, 0}, {1, 1}, {0, 0}, {0, 1}, {o, 0}, {o, 1}};
    }
    scene::MeshNodePtr mesh_;
    double w_, h_;
    int steps_ = 0;
};

class BlinkingPicture : public Prop {
public:
    void frame(GameContext& ctx, FramePhase phase) override {
        if (phase != FramePhase::Animations) return;
        int f = ctx.play.levelFrameCount % 240;
        if (f == 0) nodes.front()->alpha = 1;
        if (f == 120) nodes.front()->alpha = 0;
    }
    void dump(nlohmann::json& out) const override { out["blink"] = {{"alpha", nodes.front()->alpha}}; }
};

template <class Kind>
std::unique_ptr<Prop> overDisplayPicture(LevelBuild& b, const ModifierLine& line, double alpha) {
    auto prop = std::make_unique<Kind>();
    prop->nodes = std::move(makeDisplayPicture(b, line)->nodes);
    prop->nodes.front()->alpha = alpha;
    return prop;
}

}  // namespace

std::unique_ptr<Prop> makeSprayedPicture(LevelBuild& b, const ModifierLine& line) {
    return overDisplayPicture<SprayedPicture>(b, line, 0);
}

std::unique_ptr<Prop> makeBlinkingPicture(LevelBuild& b, const ModifierLine& line) {
    return overDisplayPicture<BlinkingPicture>(b, line, 0);
}

void bandPictures(const LevelBuild& b, const ModifierLine&, std::vector<scene::PictureRequest>& out) {
    out.push_back({b.idPicture("i"), 0, true});
}

std::unique_ptr<Prop> makeScrollingBand(LevelBuild& b, const ModifierLine&) {
    std::string path = b.idPicture("i");
    if (!b.ctx.assets.has(path)) log("loadLevel: picture missing", path);
    double size = b.rec.nameLine.size;
    auto mesh = std::make_shared<scene::MeshNode>();
    mesh->texture = b.ctx.assets.texture(path);
    mesh->path = path;
    mesh->name = "band";
    Vec2 at = b.objectPlace();
    mesh->x = at.x - 75;
    mesh->y = at.y;
    mesh->xScale = mesh->yScale = 0.45;
    b.ctx.gameGroup->insert(mesh);
    b.level.levelImageB = mesh;
    auto band = std::make_unique<ScrollingBand>(mesh, size, size);
    band->nodes.push_back(mesh);
    return band;
}

}  // namespace morvel::game
