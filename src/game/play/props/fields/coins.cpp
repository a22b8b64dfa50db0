// Coins: a coin pops up (or floats, until something moves it), spins now and then, and is
// collected when it falls out at the bottom or the right of the screen.
#include <memory>

#include "base/log.h"
#include "game/play/props/prop_registry.h"
#include "game/context/game_context.h"

namespace morvel::game {

namespace {

constexpr double kCoinScale = 0.17;  // of the sheet's 200-unit frames
const char* const kCoinSheet = "tex/coin_sheet.png";
/// The coins' frames are drawn small: the whole sheet stands for 1000 × kCoinScale units.
constexpr double kCoinSheetDrawn = 1000 * kCoinScale;
constexpr double kCoinRadius = 15;

class Coin : public Prop {
public:
    Coin(int value, int firstFrame, bool floating, GameSounds* sounds)
        : value_(value), firstFrame_(firstFrame), floating_(floating), sounds_(sounds) {}

    void frame(GameContext& ctx, FramePhase phase) override {
        if (phase != FramePhase::Coins || collected_ || bodies.empty()) return;
        physics::BodyId body = bodies.front();
        Vec2 v = ctx.world.linearVelocity(body);
        if (floating_ && v.x + v.y != 0) {
            floating_ = false;
            ctx.world.setGravityScale(body, 1);
        }
        Vec2 p = ctx.world.position(body);
        auto& sprite = *nodes.front();
        sprite.x = p.x;
        sprite.y = p.y;
        sprite.rotation = ctx.world.angleDeg(body);
        Vec2 s = ctx.stage.toScreen(p);
        // Only the bottom and the right edge collect: a coin out at the top or left is lost.
        if (s.y > ctx.H() + 30 || s.x > ctx.W() + 30) collect(ctx);
    }

    /// Plays the five frames and the first again in 400 ms, then again 5000 ms later.
    void spin(GameContext& ctx) {
        for (int k = 0; k <= 5; ++k)
            ctx.levelLife.after(ctx.timers, k * 80.0, [this, k] {
                if (!collected_) sprite_->setFrame(firstFrame_ + (k == 5 ? 0 : k));
            });
        ctx.levelLife.after(ctx.timers, 5000, [this, &ctx] {
            if (!collected_) spin(ctx);
        });
    }

    void dump(nlohmann::json& out) const override {
        auto& coins = out["coins"];
        if (!coins.is_array()) coins = nlohmann::json::array();
        coins.push_back({{"value", value_}, {"collected", collected_}, {"floating", floating_}, {"frame", sprite_->frame()}});
    }

    scene::SpriteNodePtr sprite_;

private:
    void collect(GameContext& ctx) {
        collected_ = true;
        log("collectCoin", value_);
        if (ctx.collectCoin) ctx.collectCoin(value_);
        if (sounds_) sounds_->coin(ctx);
        Prop::remove(ctx);
    }

    int value_, firstFrame_;
    bool floating_;
    GameSounds* sounds_;
    bool collected_ = false;
};

}  // namespace

void coinPictures(const LevelBuild&, const ModifierLine&, std::vector<scene::PictureRequest>& out) {
    out.push_back({kCoinSheet, kCoinSheetDrawn, true});
}

std::unique_ptr<Prop> makeCoin(LevelBuild& b, const ModifierLine& line) {
    GameContext& ctx = b.ctx;
    int value = static_cast<int>(line.number(2, 1));
    int first = value == 1 ? 1 : value == 2 ? 6 : value == 3 ? 11 : value == 5 ? 16 : 21;
    if (first == 21) value = 10;
    bool floating = line.kind == "gravCoin";
    auto coin = std::make_unique<Coin>(value, first, floating, b.sounds);

    // Both coin levels draw from the one sheet: it is uploaded once a run.
    ctx.assets.keepTexture(kCoinSheet, kCoinSheetDrawn);
    auto sheet = ctx.sheet(kCoinSheet, 1000, 1000, 200, 200, 25, kCoinSheetDrawn);
    auto sprite = std::make_shared<scene::SpriteNode>(sheet, first);
    sprite->setWidth(200 * kCoinScale);
    sprite->setHeight(200 * kCoinScale);
    sprite->name = line.kind;
    Vec2 at = b.recordPoint(line.number(0), line.number(1));
    sprite->x = at.x;
    sprite->y = at.y;
    ctx.gameGroup->insert(sprite);
    sprite->toBack();
    sprite->xScale = sprite->yScale = 0.01;
    ctx.tweens.to(sprite, {{scene::TweenProp::XScale, 1}, {scene::TweenProp::YScale, 1}}, 600, 0,
                  scene::Easing::InOutSine);
    b.level.levelImageD = sprite;

    physics::BodyDef def;
    def.type = physics::BodyType::Dynamic;
    def.position = at;
    if (floating) {
        def.gravityScale = 0;
        def.angleDeg = ctx.rng.intIn(-30, 30) / 10.0;
    } else {
        def.linearVelocity = {0, -200};
        def.angularVelocityDeg = ctx.rng.intIn(-100, 100);
    }
    physics::BodyId body = ctx.world.createBody(def);
    physics::FixtureDef fix;
    fix.density = 1;
    fix.bounce = 0.2;
    fix.friction = 0.1;
    ctx.world.addCircle(body, {}, kCoinRadius, fix);
    b.level.addBody(body, coin.get());
    coin->nodes.push_back(sprite);
    coin->sprite_ = sprite;
    Coin* raw = coin.get();
    ctx.levelLife.after(ctx.timers, 700, [raw, &ctx] { raw->spin(ctx); });
    return coin;
}

}  // namespace morvel::game
