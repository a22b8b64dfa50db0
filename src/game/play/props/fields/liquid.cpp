// The splash rule and its drops. An end of the strip that lands in a liquid splashes twenty
// drops of the liquid's colour; a strip variant with a splash colour of its own sprinkles a
// single drop of it now and then instead, on any landing, liquid or not.
#include <cmath>
#include <memory>

#include "game/play/props/prop_registry.h"
#include "game/context/game_context.h"

namespace morvel::game {

namespace {

/// The liquid surface of a "splash" line.
struct Liquid {
    Color color;
    // Multiplies each drop's random scale of 1 to 3.
    double dropSize = 1;
    // Makes the drops sensors, which pass through bodies instead of bouncing off them.
    bool atSurface = false;
    double surfaceY = 0;  ///< stage y of its centre line
};

// Shared ownership lets the shrinking tween's callback hold a weak pointer to the drop.
struct Drop {
    scene::SpriteNodePtr node;
    physics::BodyId body;
    // Set at birth for a drop that starts above the surface line; it spares the drop from
    // vanishing when it falls.
    bool touchedSurface = false;
    // Only a mark; sweep frees the node and the body together.
    bool gone = false;
};

// Serves both sources of drops; without a liquid, only the variant's colour can cause a splash. A
// contact sets a timer, the timer makes the drops, and each frame moves their pictures after their
// bodies and clears away the finished ones.
class Splashes : public Prop {
public:
    explicit Splashes(std::optional<Liquid> liquid) : liquid_(liquid) {}

    ContactStep contactStep() const override { return ContactStep::Splash; }
    void contact(GameContext& ctx, const SegmentContact& c) override {
        if (!c.began || !(c.segmentFlags & (kIsLeftEnd | kIsRightEnd))) return;
        const bool inLiquid = c.withThisProp && liquid_;
        if (!inLiquid && !ctx.variantSplashColor) return;
        // The speed is taken now, because 10 ms later the landing may already have changed it.
        const double vy = c.segmentVelocity.y;
        const physics::BodyId segment = c.segment;
        // Making the drops waits until the contacts have been handled. Going through levelLife
        // matters because the callback uses this prop, which a level change ends.
        ctx.levelLife.after(ctx.timers, 10, [this, &ctx, vy, segment] { splash(ctx, vy, segment); });
    }

    void frame(GameContext& ctx, FramePhase phase) override {
        if (phase != FramePhase::Fields) return;
        for (auto& d : drops_) {
            if (d->gone) continue;
            Vec2 v = ctx.world.linearVelocity(d->body);
            // A drop born below the surface line vanishes as soon as it starts to fall.
            if (liquid_ && v.y > 0 && !d->touchedSurface) {
                d->gone = true;
                continue;
            }
            Vec2 p = ctx.world.position(d->body);
            d->node->x = p.x;
            d->node->y = p.y;
            d->node->rotation = ctx.world.angleDeg(d->body);
        }
        // Clearing waits until the loop is done, since erasing inside it would invalidate its
        // iterator.
        sweep(ctx);
    }

    void remove(GameContext& ctx) override {
        // The drops are kept apart from the prop's own nodes and bodies, so they have to be freed
        // here.
        for (auto& d : drops_) d->gone = true;
        sweep(ctx);
        Prop::remove(ctx);
    }

    void dump(nlohmann::json& out) const override {
        if (!liquid_ && splashes_.empty()) return;
        out["splash"] = {{"liquid", liquid_.has_value()}, {"dropsPerSplash", splashes_}, {"dropsFlying", flying()}};
    }

private:
    void splash(GameContext& ctx, double vy, physics::BodyId segment) {
        const double speed = std::abs(vy);
        int made = 0;
        // A landing at 200 or slower, or a roll of 30 or more, makes no drop.
        if (ctx.variantSplashColor) {
            // The variant's splash replaces the liquid's.
            if (speed > 200 && ctx.rng.intIn(1, 100) < 30) {
                // A speed of 300 gives a strength of 12; from 450 upwards it stays at 18.
                drop(ctx, segment, std::clamp(speed * 0.04, 5.0, 18.0), *ctx.variantSplashColor, 0.6, true);
                made = 1;
            }
        } else if (liquid_) {
            for (; made < 20; ++made) drop(ctx, segment, speed * 0.04, liquid_->color, liquid_->dropSize, false);
        }
        // A variant's landing without a drop is recorded as 0. Only the last twenty entries are
        // kept.
        splashes_.push_back(made);
        if (splashes_.size() > 20) splashes_.erase(splashes_.begin());
    }

    // The strength s sets how fast the drop flies, k how large it is drawn.
    void drop(GameContext& ctx, physics::BodyId segment, double s, Color color, double k, bool variantStyle) {
        if (!sheet_) sheet_ = ctx.sheet("tex/splash_sheet.png", 60, 60, 20, 20, 9);
        auto d = std::make_shared<Drop>();
        d->node = std::make_shared<scene::SpriteNode>(sheet_, ctx.rng.intIn(1, 9));
        d->node->setWidth(20);
        d->node->setHeight(20);
        d->node->tint = color;
        const int m = ctx.rng.intIn(1, 3);
        d->node->xScale = d->node->yScale = m * k;
        Vec2 at = ctx.world.position(segment);
        at.x += ctx.rng.intIn(-3, 3);
        // Larger drops start lower: with m at 3 and k at 1 the shift is 15 units.
        at.y += ctx.rng.intIn(-3, 3) + 5 * m * k;
        d->node->x = at.x;
        d->node->y = at.y;
        d->node->name = "drop";
        ctx.gameGroup->insert(d->node);
        d->node->toBack();
        // y grows downwards, so a smaller y lies above the surface.
        d->touchedSurface = liquid_ && at.y < liquid_->surfaceY;

        physics::BodyDef def;
        def.type = physics::BodyType::Dynamic;
        def.position = at;
        const int spread = static_cast<int>(5 * s);  // truncated towards zero
        const int j = ctx.rng.intIn(0, 5);
        // Squaring j makes high jumps rare: with s at 8, a j of 1 rises at 8 and a j of 5 at 200,
        // while 0 gives no rise at all.
        def.linearVelocity = {static_cast<double>(ctx.rng.intIn(-spread, spread)), -j * j * s};
        def.angularVelocityDeg = ctx.rng.intIn(-100, 100);
        d->body = ctx.world.createBody(def);
        physics::FixtureDef fix;
        fix.groupIndex = -2;  // never touches the strip
        fix.isSensor = variantStyle || (liquid_ && liquid_->atSurface);
        // The body's radius stays 2 whatever the drawn size.
        ctx.world.addCircle(d->body, {}, 2, fix);

        // The callback must not keep a drop alive that sweep has already let go.
        std::weak_ptr<Drop> weak = d;
        auto end = [weak] {
            if (auto drop = weak.lock()) drop->gone = true;
        };
        std::vector<scene::TweenValue> shrink = {{scene::TweenProp::XScale, 0.01 * m * k},
                                                 {scene::TweenProp::YScale, 0.01 * m * k}};
        if (variantStyle) shrink.push_back({scene::TweenProp::Alpha, 0});
        // The shrinking is also the drop's lifetime: 600 ms for a variant's, 2000 ms for a
        // liquid's.
        ctx.tweens.to(d->node, shrink, variantStyle ? 600 : 2000, 0, scene::Easing::InQuad, end);
        drops_.push_back(std::move(d));
    }

    void sweep(GameContext& ctx) {
        std::erase_if(drops_, [&](const std::shared_ptr<Drop>& d) {
            if (!d->gone) return false;
            ctx.tweens.cancelAll(d->node);
            d->node->removeSelf();
            ctx.world.destroyBody(d->body);
            return true;
        });
    }

    int flying() const {
        int n = 0;
        for (const auto& d : drops_) n += d->gone ? 0 : 1;
        return n;
    }

    std::optional<Liquid> liquid_;
    scene::ImageSheetPtr sheet_;
    std::vector<std::shared_ptr<Drop>> drops_;
    std::vector<int> splashes_;  ///< drops made by each of the last splashes
};

}  // namespace

std::unique_ptr<Prop> makeLiquidSurface(LevelBuild& b, const ModifierLine& line) {
    Liquid liquid;
    // Maps 0 to 255 onto 0 to 1, so 51 becomes 0.2.
    auto channel = [&](size_t i) { return static_cast<float>(line.number(i) / 255.0); };
    liquid.color = Color(channel(3), channel(4), channel(5), 1);
    liquid.dropSize = line.number(6, 1);
    liquid.atSurface = line.flag(7);
    Vec2 at = b.recordPoint(line.number(0), line.number(1));
    liquid.surfaceY = at.y;
    auto splashes = std::make_unique<Splashes>(liquid);

    physics::BodyDef def;
    def.type = physics::BodyType::Kinematic;
    def.position = at;
    physics::BodyId body = b.ctx.world.createBody(def);
    physics::FixtureDef fix;
    // A sensor reports the landing without holding the strip up, so the strip sinks through the
    // surface.
    fix.isSensor = true;
    b.ctx.world.addBox(body, line.number(2), 20, fix);
    // Ties the body to this prop, so that its contacts arrive marked as withThisProp.
    b.level.addBody(body, splashes.get());
    return splashes;
}

std::unique_ptr<Prop> makeVariantSplashes() { return std::make_unique<Splashes>(std::nullopt); }

}  // namespace morvel::game
