// Eyes that follow the strip: a turning eye picture, and pupils whose picture shifts towards
// it (confused pupils now and then stare straight ahead).
#include <algorithm>
#include <cmath>

#include "base/trig.h"
#include "game/play/props/prop_registry.h"
#include "game/context/game_context.h"

namespace morvel::game {

namespace {

// An eye that turns about its picture's centre of rotation to follow segment 4, within limits set
// by the maker; its angle lives in the node itself, so no other state is kept.
class TurningEye : public Prop {
public:
    TurningEye(double lowest, double highest) : lowest_(lowest), highest_(highest) {}
    void frame(GameContext& ctx, FramePhase phase) override {
        if (phase != FramePhase::Fields) return;
        auto& eye = *nodes.front();
        Vec2 s = ctx.world.position(ctx.segment(4));
        // The turn is measured with 3.14 for a half circle, as the eyes were tuned with it.
        double target = std::clamp(trig::atan2(eye.y - s.y, eye.x - s.x) * 180 / 3.14, lowest_, highest_);
        // Each call covers 30% of the angle left, so the eye glides instead of jumping: from 0
        // towards 20 it goes to 6, then 10.2.
        eye.rotation += (target - eye.rotation) * 0.3;
    }
    void dump(nlohmann::json& out) const override { out[nodes.front()->name] = {{"rotation", nodes.front()->rotation}}; }

private:
    double lowest_, highest_;
};

// Pupils that look by moving the picture's anchor while its x and y stay put, so the place set by
// makePupils holds.
class Pupils : public Prop {
public:
    Pupils(double f, bool confused) : f_(f), confused_(confused) {}
    void frame(GameContext& ctx, FramePhase phase) override {
        if (phase != FramePhase::Fields) return;
        auto& p = *nodes.front();
        // The stare is drawn again only when the frame count is a multiple of 60. A roll below 20
        // starts one, and a roll of 50 or more keeps one going, so stares tend to last once begun.
        if (confused_ && ctx.play.levelFrameCount % 60 == 0) {
            int roll = ctx.rng.intIn(1, 100);
            staring_ = staring_ ? roll >= 50 : roll < 20;
        }
        // A stare centres the anchor at once, without easing; when it ends, the following eases
        // out again from 0.5.
        if (staring_) {
            p.anchorX = p.anchorY = 0.5;
            return;
        }
        Vec2 s = ctx.world.position(ctx.segment(4));
        // Moving the reference point shifts the picture the other way: towards the strip,
        // and never downward.
        double tx = std::clamp(0.5 + (p.x - s.x) * 0.0002 * f_, 0.5 - 0.01 * f_, 0.5 + 0.01 * f_);
        // f_ scales gain and limit alike, so the distance of full shift stays the same: 50 units
        // sideways, 100 vertically. With f_ = 1 the anchor keeps within 0.49 to 0.51 across and
        // 0.5 to 0.52 down. A negative f_ would put clamp's bounds in the wrong order.
        double ty = std::clamp(0.5 + (p.y - s.y) * 0.0002 * f_, 0.5, 0.5 + 0.02 * f_);
        p.anchorX += (tx - p.anchorX) * 0.4;
        p.anchorY += (ty - p.anchorY) * 0.4;
    }
    void dump(nlohmann::json& out) const override {
        const auto& p = *nodes.front();
        out[p.name] = {{"anchor", {p.anchorX, p.anchorY}}, {"staring", staring_}};
    }

private:
    double f_;
    bool confused_;
    bool staring_ = false;
};

}  // namespace

void eyePictures(const LevelBuild& b, const ModifierLine& line, std::vector<scene::PictureRequest>& out) {
    const bool pupils = line.kind != "eye" && line.kind != "freeEye";
    // "eyesConfused" shares the "eyes" picture. These keys must match the ones the makers pass to
    // idPicture, or the picture read ahead is not the one used.
    const std::string key = !pupils ? line.kind : line.kind == "eyesB" ? "eyesB" : "eyes";
    if (!b.userLevel) out.push_back({b.idPicture(key), b.rec.nameLine.size, true});
}

std::unique_ptr<Prop> makeTurningEye(LevelBuild& b, const ModifierLine& line) {
    bool free = line.kind == "freeEye";
    auto eye = free ? std::make_unique<TurningEye>(-20, 180) : std::make_unique<TurningEye>(-20, 20);
    double size = b.rec.nameLine.size;
    auto node = b.picture(b.idPicture(line.kind), size, size);
    node->name = line.kind;
    b.place(node, !free);
    if (free) {
        // Set after place(), which gives the node a position of its own that this one replaces.
        Vec2 p = b.recordPoint(line.number(0), line.number(1));
        node->x = p.x;
        node->y = p.y;
    }
    (free ? b.level.levelImageD : b.level.levelImageC) = node;
    eye->nodes.push_back(node);
    return eye;
}

std::unique_ptr<Prop> makePupils(LevelBuild& b, const ModifierLine& line) {
    double f = line.fields.empty() ? 1 : line.number(0, 1);
    auto pupils = std::make_unique<Pupils>(b.userLevel ? 1 : f, line.kind == "eyesConfused");
    double size = b.rec.nameLine.size;
    scene::ImageNodePtr node;
    if (b.userLevel) {
        // A user level's pupils are its own picture, in front of the object.
        node = b.picture(b.ctx.storage.documentsPath("eye_" + std::to_string(b.ctx.play.atEditorLevel) + ".png"), size, size);
        b.place(node, false);
    } else {
        node = b.picture(b.idPicture(line.kind == "eyesB" ? "eyesB" : "eyes"), size, size);
        b.place(node, true);
        // The first field is the shift factor, so a place needs three fields; with fewer, the
        // pupils stay where place() put them.
        if (line.fields.size() >= 3) {
            Vec2 p = b.recordPoint(line.number(1), line.number(2));
            node->x = p.x;
            node->y = p.y;
        }
    }
    node->name = line.kind;
    (line.kind == "eyesB" ? b.level.levelImageD : b.level.levelImageC) = node;
    pupils->nodes.push_back(node);
    return pupils;
}

}  // namespace morvel::game
