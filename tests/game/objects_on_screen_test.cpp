// Every picture a catalogue level puts on the stage is drawn whole on the screen of every
// device class: nothing of an object hangs over an edge, however tall or wide the screen.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "game/play/drawn_bounds.h"
#include "play_fixture.h"

namespace morvel::game {
namespace {

// Pictures that stand off the screen by design, and why.
const std::map<std::string, std::string> kOffScreenByDesign = {
    {"tex/base/46c.png", "the fire truck waits above the screen until the strip is half cooked"},
    {"tex/base/168i_b.png", "the dark surround is three times the lamp and covers the whole screen"},
    {"tex/base/310.png", "the cursor's object waits far to the right until a touch brings it"},
};

// Half a content unit: the antialiased rim of a picture drawn right up to the edge.
constexpr double kSlack = 0.5;

class ObjectsOnScreen : public ::testing::TestWithParam<const char*> {};

TEST_P(ObjectsOnScreen, EveryLevelsPicturesLieWithinTheScreen) {
    logging::setQuiet(true);
    auto game = fixtures::startedGame(GetParam(), MORVEL_BUNDLE_DIR, kInMemoryData);
    GameContext& ctx = game->context();
    ASSERT_GT(ctx.catalogue.playOrderLength(), 0);
    std::ostringstream cut;
    int checked = 0;
    for (int position = 1; position <= static_cast<int>(ctx.catalogue.levelOrder.size()); ++position) {
        ctx.play.currentLevelIndex = position;
        game->loadHack();
        for (const auto& p : drawnPictures(ctx, game->level())) {
            ++checked;
            if (kOffScreenByDesign.count(p.path)) continue;
            const auto& b = p.bounds;
            if (b.xMin >= -kSlack && b.yMin >= -kSlack && b.xMax <= ctx.W() + kSlack && b.yMax <= ctx.H() + kSlack)
                continue;
            cut << "\n  position " << position << " (level " << game->stateDump()["levelId"] << ") " << p.path
                << " drawn over " << b.xMin << " … " << b.xMax << " × " << b.yMin << " … " << b.yMax << " on a "
                << ctx.W() << " × " << ctx.H() << " screen";
        }
    }
    EXPECT_GT(checked, ctx.catalogue.playOrderLength()) << "every level draws at least its object";
    EXPECT_TRUE(cut.str().empty()) << "pictures cut by the screen's edge on " << GetParam() << ":" << cut.str();
}

INSTANTIATE_TEST_SUITE_P(DeviceClasses, ObjectsOnScreen, ::testing::Values("desktop", "iphone", "ipad"));

}  // namespace
}  // namespace morvel::game
