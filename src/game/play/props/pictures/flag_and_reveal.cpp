// Pictures at a place of their own: the flag that falls over when the strip comes near,
// and the hidden picture that only the victory photograph shows.
#include "base/log.h"
#include "game/play/props/prop_registry.h"
#include "game/context/game_context.h"

namespace morvel::game {

namespace {

class Flag : public Prop {
public:
    void frame(GameContext& ctx, FramePhase phase) override {
        if (phase != FramePhase::Fields || fallen_) return;
        const auto& flag = nodes.front();
        Vec2 s = ctx.world.position(ctx.segment(4));
        if (len(s.x, s.y, flag->x, flag->y) >= 30) return;
        fallen_ = true;
        ctx.tweens.to(flag, {{scene::TweenProp::Rotation, -90}}, 600, 0, scene::Easing::OutElastic);
    }
    void dump(nlohmann::json& out) const override {
        out["flag"] = {{"fallen", fallen_}, {"rotation", nodes.front()->rotation}};
    }

private:
    bool fallen_ = false;
};

class HiddenPicture : public Prop {
public:
    void beforePhotograph(GameContext&) override { nodes.front()->visible = true; }
    void dump(nlohmann::json& out) const override { out["reveal"] = {{"visible", nodes.front()->visible}}; }
};

/// The line's picture at its own place (x, y), size × size.
scene::ImageNodePtr placedPicture(LevelBuild& b, const ModifierLine& line, const std::string& path) {
    double size = line.number(2);
    auto node = b.picture(path, size, size);
    node->name = line.kind;
    b.place(node, false);
    Vec2 p = b.recordPoint(line.number(0), line.number(1));
    node->x = p.x;
    node->y = p.y;
    b.level.levelImageC = node;
    return node;
}

/// The hidden picture is a JPEG of its own.
std::string revealPath(const LevelBuild& b) { return "tex/base/" + std::to_string(b.rec.id) + "reveal.jpg"; }

}  // namespace

// Both pictures are only drawn, at the line's size: read ahead with the level's own.
void flagPictures(const LevelBuild& b, const ModifierLine& line, std::vector<scene::PictureRequest>& out) {
    out.push_back({b.idPicture("flag"), line.number(2), true});
}

void revealPictures(const LevelBuild& b, const ModifierLine& line, std::vector<scene::PictureRequest>& out) {
    out.push_back({revealPath(b), line.number(2), true});
}

std::unique_ptr<Prop> makeFlag(LevelBuild& b, const ModifierLine& line) {
    auto flag = std::make_unique<Flag>();
    flag->nodes.push_back(placedPicture(b, line, b.idPicture("flag")));
    return flag;
}

std::unique_ptr<Prop> makeHiddenPicture(LevelBuild& b, const ModifierLine& line) {
    auto reveal = std::make_unique<HiddenPicture>();
    auto node = placedPicture(b, line, revealPath(b));
    node->visible = false;
    reveal->nodes.push_back(node);
    return reveal;
}

}  // namespace morvel::game
