// The props of a level's lines: which kinds the registry builds, the order in which props
// take a contact, a prop that acts in its step of the frame (the spinner), and a level's
// timers that find their level gone.
#include <gtest/gtest.h>

#include "play_fixture.h"

using namespace morvel;
using namespace morvel::game;

namespace {

class PropsTest : public fixtures::StartedGame {
protected:
    void loadLevelId(int id) {
        ctx().play.currentLevelIndex = ctx().catalogue.positionOf(id);
        ASSERT_GT(ctx().play.currentLevelIndex, 0);
        game->loadHack();
    }
};

LevelRecord recordWith(std::vector<ModifierLine> lines) {
    LevelRecord r;
    r.lines = std::move(lines);
    return r;
}

TEST(PropRegistry, KnowsWhichKindsAreBuiltAndNamesTheOnesStillToCome) {
    struct Case {
        std::vector<ModifierLine> lines;
        std::vector<std::string> waiting;
    };
    const Case cases[] = {
        {{{"b", {}}, {"text", {"Hi", 0, 0}}, {"bounce", {0.4}}}, {}},
        {{{"load", {}}, {"photoY", {20}}}, {}},
        {{{"spray", {}}, {"blink", {}}, {"c", {"minute"}}, {"d", {"hour"}}, {"glue", {}}}, {}},
        // A kind the game does not know is named once, in record order.
        {{{"confetti", {}}, {"gravity", {}}, {"confetti", {}}, {"fog", {}}}, {"confetti", "fog"}},
    };
    for (const auto& c : cases) EXPECT_EQ(unbuiltKinds(recordWith(c.lines)), c.waiting);
    EXPECT_TRUE(kindIsBuilt("load"));
    EXPECT_TRUE(kindIsBuilt("spray"));
    EXPECT_FALSE(kindIsBuilt("confetti"));
}

/// A prop that notes the contacts it is handed.
struct NotingProp : Prop {
    NotingProp(ContactStep s, std::vector<std::string>& log, std::string name) : step(s), log(log), name(std::move(name)) {}
    ContactStep contactStep() const override { return step; }
    void contact(GameContext&, const SegmentContact& c) override { log.push_back(name + (c.withThisProp ? "*" : "")); }
    ContactStep step;
    std::vector<std::string>& log;
    std::string name;
};

TEST_F(PropsTest, AContactWithTheObjectReachesThePropsStepByStepThenTheSplash) {
    std::vector<std::string> seen;
    LevelObjects level;
    // In line order the toilet roll comes first; its step still comes after the glue's.
    level.props.push_back(std::make_unique<NotingProp>(ContactStep::ToiletRoll, seen, "roll"));
    level.props.push_back(std::make_unique<NotingProp>(ContactStep::Splash, seen, "liquid"));
    level.props.push_back(std::make_unique<NotingProp>(ContactStep::Glue, seen, "glue"));
    level.props.push_back(std::make_unique<NotingProp>(ContactStep::Spray, seen, "spray"));
    level.props.push_back(std::make_unique<NotingProp>(ContactStep::None, seen, "flag"));
    physics::BodyId glueBody{7, 1};
    level.addBody(glueBody, level.props[2].get());

    SegmentContact c;
    c.other = glueBody;
    dispatchSegmentContact(ctx(), level, c, /*withObject=*/true);
    EXPECT_EQ(seen, (std::vector<std::string>{"spray", "glue*", "roll", "liquid"}));

    seen.clear();
    c.other = physics::BodyId{9, 1};  // the pan: only the splash rule hears of it
    dispatchSegmentContact(ctx(), level, c, /*withObject=*/false);
    EXPECT_EQ(seen, (std::vector<std::string>{"liquid"}));
}

TEST_F(PropsTest, TheSpinnerTurnsThirtyDegreesEveryNinthFrameOfItsLevel) {
    loadLevelId(124);
    ASSERT_EQ(game->level().props.size(), 1u);
    auto rotation = [&] { return game->stateDump()["props"]["spinner"]["rotation"].get<double>(); };
    frames(8);
    EXPECT_EQ(rotation(), 0);
    frames(1);
    EXPECT_EQ(rotation(), 30);
    frames(18);
    EXPECT_EQ(rotation(), 90);
    loadLevelId(1);
    EXPECT_FALSE(game->stateDump().contains("props")) << "the next level load takes the spinner away";
}

TEST_F(PropsTest, ALevelsTimerDoesNothingOnceItsLevelIsGone) {
    int fired = 0;
    ctx().levelLife.after(ctx().timers, 100, [&] { ++fired; });
    ctx().levelLife.after(ctx().timers, 500, [&] { ++fired; });
    frames(7);
    EXPECT_EQ(fired, 1);
    loadLevelId(2);
    frames(30);
    EXPECT_EQ(fired, 1) << "the second timer belonged to the level before";
}

}  // namespace
