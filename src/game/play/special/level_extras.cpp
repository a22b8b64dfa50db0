// Levels that reach beyond their lines by their id: the cursor that follows the finger, the
// bill that counts every strip handed out and shows its gift note in the photograph, the
// review signed with the player's name.
#include "game/context/game_context.h"
#include "game/play/special/special_makers.h"
#include "game/startup/game_service_rules.h"
#include "game/startup/gift_code.h"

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

/// The bill's third line shows how many strips were handed out in all games so far. Its
/// gift note, hidden while the level is played, shows in the photograph while the prize is
/// on: the way to the gift once every level is finished, else how far the player got.
class Bill : public Prop {
public:
    Bill(scene::TextNodePtr count, scene::TextNodePtr note) : count_(std::move(count)), note_(std::move(note)) {
        if (note_) recordNote_ = note_->text;
    }
    void newStrip(GameContext& ctx) override {
        if (count_) count_->text = std::to_string(ctx.saved.morvelCount);
    }
    void beforePhotograph(GameContext& ctx) override {
        if (!note_ || !ctx.prizeEnabled) return;
        note_->text = billGiftNote(ctx);
        note_->visible = true;
    }
    void dump(nlohmann::json& out) const override {
        if (count_) out["billCount"] = count_->text;
        if (note_) out["billGiftNote"] = {{"text", note_->text}, {"visible", note_->visible}};
    }

private:
    std::string billGiftNote(GameContext& ctx) const {
        const Catalogue& catalogue = ctx.catalogue;
        const Progress& progress = ctx.saved.progress;
        // Every level finished: the pause menu shows its congratulation, and so does the bill.
        if (everyLevelFinished(catalogue, progress))
            return "\n\nPlease visit\n" MORVEL_PRIZE_PAGE_SHORT "\nfor your very\nspecial gift\n\nCode: +" +
                   unwindGiftCode(ctx.storedGiftCode);
        std::string text;
        for (char c : recordNote_) {
            if (c == '#') text += std::to_string(progress.finishedCount());
            else if (c == '*') text += std::to_string(catalogue.playOrderLength());
            else text += c;
        }
        return text;
    }

    scene::TextNodePtr count_, note_;
    std::string recordNote_;
};

/// The review is signed by the player the game service knows, as soon as it knows them
/// (the service signs in after the first level is built); the record's name stands in
/// until then.
class ReviewerName : public Prop {
public:
    explicit ReviewerName(scene::TextNodePtr name) : name_(std::move(name)) {}
    void frame(GameContext& ctx, FramePhase phase) override {
        if (phase != FramePhase::Animations) return;
        const platform::GameService& service = *ctx.services.gameService;
        if (!service.signedIn()) return;
        const std::string player = service.playerName();
        if (!player.empty() && player != name_->text) name_->text = player;
    }
    void dump(nlohmann::json& out) const override { out["reviewer"] = name_->text; }

private:
    scene::TextNodePtr name_;
};

}  // namespace

std::unique_ptr<Prop> makeCursor(LevelBuild& b, const ModifierLine&) { return std::make_unique<Cursor>(b.level); }

void addLevelExtras(LevelBuild& b) {
    if (b.userLevel) return;
    auto textAt = [&](size_t i) {
        return i < b.level.levelTexts.size() ? std::dynamic_pointer_cast<scene::TextNode>(b.level.levelTexts[i]) : nullptr;
    };
    if (b.rec.id == kBillLevelId) {
        b.level.props.push_back(std::make_unique<Bill>(textAt(2), textAt(3)));
    } else if (b.rec.id == kReviewLevelId) {
        if (auto name = textAt(3)) b.level.props.push_back(std::make_unique<ReviewerName>(name));
    }
}

}  // namespace morvel::game
