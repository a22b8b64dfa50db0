// The message feed of the social-media level: a new message card every one to five seconds
// at the top, the older ones sliding down under it, each gone 20 s after it came. It stops
// with the level or its victory.
#include <algorithm>
#include <deque>
#include <vector>

#include "base/log.h"
#include "game/context/game_context.h"
#include "game/play/special/special_makers.h"

namespace morvel::game {

namespace {

constexpr int kFeedLevelId = 104;
constexpr int kCards = 252;
constexpr double kLifetimeMs = 20000;

class MessageFeed : public Prop {
public:
    MessageFeed(Vec2 at) : at_(at) {}

    /// Adds a card when the level is still the feed's and not won, then waits for the next.
    void post(GameContext& ctx) {
        if (ctx.currentLevelId() != kFeedLevelId || ctx.play.gameState() == GameState::Victory) {
            stopped_ = true;
            return;
        }
        const std::string path = "tex/tweets/" + std::to_string(ctx.rng.intIn(1, kCards)) + ".png";
        // A card is drawn at half its plain file's size; its texture comes from the file
        // the screen needs, and nothing is decoded to learn the size.
        const auto [plainW, plainH] = ctx.assets.plainSize(path);
        const double w = plainW > 0 ? plainW / 2.0 : 300, h = plainW > 0 ? plainH / 2.0 : 136;
        if (plainW <= 0) log("messageFeed: card missing", path);
        // The card comes in transparent, so its texture can wait for the next frame: the level
        // that posts its first card at the load does not decode and upload it there.
        auto card = std::make_shared<scene::ImageNode>(nullptr, w, h, path);
        waitingForTexture_.push_back(card);
        card->name = "tweet";
        card->anchorX = card->anchorY = 0;
        card->x = at_.x;
        card->y = at_.y;
        card->alpha = 0;
        if (ctx.darkMode()) card->blend = render::BlendMode::Multiply;
        // Every earlier card still there goes behind and slides down.
        for (const auto& older : cards_)
            ctx.tweens.to(older, {{scene::TweenProp::Y, older->y + h + 30}}, 500, 0, scene::Easing::InOutSine);
        ctx.gameGroup->insert(card);
        card->toBack();
        ctx.tweens.to(card, {{scene::TweenProp::Alpha, 1}}, 500, 0, scene::Easing::InOutSine);
        cards_.push_back(card);
        nodes.push_back(card);
        posted_++;
        newestWidth_ = w;
        ctx.levelLife.after(ctx.timers, kLifetimeMs, [this, &ctx] { dropOldest(ctx); });
        ctx.levelLife.after(ctx.timers, ctx.rng.intIn(1000, 5000), [this, &ctx] { post(ctx); });
    }

    void frame(GameContext& ctx, FramePhase phase) override {
        if (phase != FramePhase::Animations) return;
        for (const auto& card : waitingForTexture_)
            card->texture = ctx.assets.texture(card->path, std::max(card->width(), card->height()));
        waitingForTexture_.clear();
    }

    void dump(nlohmann::json& out) const override {
        const auto textured = std::count_if(cards_.begin(), cards_.end(), [](const auto& card) { return card->texture != nullptr; });
        out["messageFeed"] = {{"cards", cards_.size()},   {"posted", posted_},
                              {"stopped", stopped_},      {"newestWidth", newestWidth_},
                              {"texturedCards", textured}};
    }

private:
    void dropOldest(GameContext& ctx) {
        if (cards_.empty()) return;
        scene::NodePtr oldest = cards_.front();
        cards_.pop_front();
        ctx.tweens.cancelAll(oldest);
        oldest->removeSelf();
        std::erase(nodes, oldest);
    }

    Vec2 at_;
    std::deque<scene::ImageNodePtr> cards_;
    std::vector<scene::ImageNodePtr> waitingForTexture_;
    int posted_ = 0;
    double newestWidth_ = 0;
    bool stopped_ = false;
};

}  // namespace

std::unique_ptr<Prop> makeMessageFeed(LevelBuild& b, const ModifierLine& line) {
    if (b.userLevel || b.rec.id != kFeedLevelId) return nullptr;
    auto feed = std::make_unique<MessageFeed>(Vec2{line.number(0), line.number(1) + b.H() / 2});
    feed->post(b.ctx);
    return feed;
}

}  // namespace morvel::game
