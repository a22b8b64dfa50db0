// Levels that reach beyond their lines by their id: the cursor that follows the finger, the
// bill that counts every strip handed out, the review signed with the player's name.
#include "game/context/game_context.h"
#include "game/play/special/special_makers.h"

namespace morvel::game {

namespace {

constexpr int kBillLevelId = 103;
constexpr int kReviewLevelId = 19;

/// The main picture (a mouse cursor) and its outline go where the finger is, minus the
/// stage's offset (the cursor level stands at scale 1).
class Cursor : public Prop {
public:
    explicit Cursor(LevelObjects& level) : level_(level) {}
    void touch(GameContext& ctx, double x, double y) override {
        const Vec2 at{x - ctx.stage.offsetX(), y - ctx.stage.offsetY()};
        if (level_.levelImage) {
            level_.levelImage->x = at.x;
            level_.levelImage->y = at.y;
        }
        if (level_.mainBody.valid()) ctx.world.setTransform(level_.mainBody, at, 0);
        at_ = at;
    }
    void dump(nlohmann::json& out) const override { out["cursor"] = {at_.x, at_.y}; }

private:
    LevelObjects& level_;
    Vec2 at_;
};

/// The bill's third line shows how many strips were handed out in all games so far.
class BillCount : public Prop {
public:
    explicit BillCount(scene::TextNodePtr line) : line_(std::move(line)) {}
    void newStrip(GameContext& ctx) override { line_->text = std::to_string(ctx.saved.morvelCount); }
    void dump(nlohmann::json& out) const override { out["billCount"] = line_->text; }

private:
    scene::TextNodePtr line_;
};

}  // namespace

std::unique_ptr<Prop> makeCursor(LevelBuild& b, const ModifierLine&) { return std::make_unique<Cursor>(b.level); }

void addLevelExtras(LevelBuild& b) {
    if (b.userLevel) return;
    auto textAt = [&](size_t i) {
        return i < b.level.levelTexts.size() ? std::dynamic_pointer_cast<scene::TextNode>(b.level.levelTexts[i]) : nullptr;
    };
    if (b.rec.id == kBillLevelId) {
        if (auto line = textAt(2)) b.level.props.push_back(std::make_unique<BillCount>(line));
    } else if (b.rec.id == kReviewLevelId) {
        // The reviewer is the signed-in player; the record's name stands in otherwise.
        const platform::GameService& service = *b.ctx.services.gameService;
        auto name = textAt(3);
        if (name && service.signedIn() && !service.playerName().empty()) name->text = service.playerName();
    }
}

}  // namespace morvel::game
