// The two buzzers: each sinks when a strip lands on it and rises again with the next strip.
// "Do nothing" does nothing more; the reset button asks, with one more "really" at every
// press, whether to reset the progress, and OK makes the fake reset.
#include "base/log.h"
#include "game/context/game_context.h"
#include "game/play/special/special_makers.h"

namespace morvel::game {

namespace {

// A button with a latch: contact() sets pressed_ and sinks the picture by 10 units, newStrip()
// clears it and raises the picture, and frame() brings the bodies along.
class Buzzer : public Prop {
public:
    explicit Buzzer(bool resets) : resets_(resets) {}

    ContactStep contactStep() const override { return ContactStep::Switches; }

    void newStrip(GameContext& ctx) override {
        pressed_ = false;
        ctx.tweens.to(nodes.front(), {{scene::TweenProp::Y, ctx.H() / 2 + 215}}, 400, 0, scene::Easing::InOutSine);
    }

    void contact(GameContext& ctx, const SegmentContact& c) override {
        // A strip touches with many segments, so the latch lets only the first landing count until
        // newStrip() clears it.
        if (!c.began || !c.withThisProp || pressed_) return;
        pressed_ = true;
        presses_++;
        ctx.tweens.to(nodes.front(), {{scene::TweenProp::Y, ctx.H() / 2 + 225}}, 100, 0, scene::Easing::OutSine);
        // The callback uses this prop, so it must not run after the prop is gone.
        if (resets_) ctx.levelLife.after(ctx.timers, 200, [this, &ctx] { askToReset(ctx); });
    }

    void frame(GameContext& ctx, FramePhase phase) override {
        // The button's outline goes where its picture is.
        const scene::NodePtr& button = nodes.front();
        // The tweens move only the picture; its bodies are set anew only when its y has changed.
        if (phase != FramePhase::Animations || button->y == bodyY_) return;
        bodyY_ = button->y;
        for (auto body : bodies) ctx.world.setTransform(body, {button->x, button->y}, 0);
    }

    void dump(nlohmann::json& out) const override {
        out[resets_ ? "resetButton" : "doNothingButton"] = {
            {"pressed", pressed_},
            {"presses", presses_},
            {"x", nodes.front()->x},
            {"y", nodes.front()->y},
            {"outline", outlineAt({nodes.front()->x, nodes.front()->y})},
            {"soManyReallys", soManyReallys_}};
    }

private:
    void askToReset(GameContext& ctx) {
        const Texts& t = ctx.texts;
        std::string title = t.buzzerText(2);
        for (char& ch : title)
            if (ch == '\n') ch = ' ';
        std::string reallys;
        // Each word brings its own leading space, which is why the space before "#" is replaced
        // too. The count starts at 1 and grows after the message is built: one word at the first
        // press, three at the third.
        for (int i = 0; i < soManyReallys_; ++i) reallys += " " + t.buzzerText(6);
        std::string message = t.buzzerText(3);
        if (auto at = message.find(" #"); at != std::string::npos) message.replace(at, 2, reallys);
        soManyReallys_++;
        ctx.play.setGameState(GameState::ShowingAlert, "reset question");
        // The answer may come late, so play resumes only if the alert state still holds; a state
        // set meanwhile is kept. OK without a fakeReset set counts as a cancel. Only ctx is
        // captured, so the answer does not need this prop.
        ctx.alerts.show({title, message, {t.buzzerText(4), t.buzzerText(5)}, [&ctx](int button) {
                             if (button == 1 && ctx.fakeReset) {
                                 log("fake reset");
                                 ctx.fakeReset();
                             } else if (ctx.play.gameState() == GameState::ShowingAlert) {
                                 ctx.play.setGameState(GameState::Playing, "reset question cancelled");
                             }
                         }});
    }

    bool resets_;
    bool pressed_ = false;
    int presses_ = 0;
    // Not cleared by newStrip(), so the question keeps growing for as long as the prop lives.
    int soManyReallys_ = 1;
    double bodyY_ = 0;
};

}  // namespace

std::unique_ptr<Prop> makeBuzzer(LevelBuild& b, const ModifierLine& line) {
    // Any first field other than "c" makes the button that does nothing.
    const std::string which = line.text(0) == "c" ? "c" : "b";
    auto prop = std::make_unique<Buzzer>(which == "c");
    auto node = b.tracedLayer(b.idPicture(which), false, prop.get());
    node->name = which == "c" ? "resetButton" : "doNothingButton";
    (which == "c" ? b.level.levelImageC : b.level.levelImageB) = node;
    // Copied after tracedLayer() has had the prop to fill. makeSideSounds() marks the bodies in
    // this list to sound right, so the reset button stays out of it.
    if (which == "b") b.level.layerBBodies = prop->bodies;
    prop->nodes.push_back(node);
    return prop;
}

}  // namespace morvel::game
