// Progress from the earlier version of the game: every old position lands in the play order
// on every platform, so no old player starts again from the first level.
#include <gtest/gtest.h>

#include "base/log.h"
#include "game/catalogue/catalogue.h"
#include "game/catalogue/level_navigation.h"

namespace morvel::game {
namespace {

TEST(OldProgress, EveryOldPositionIsALevelOfThePlayOrderOnEveryPlatform) {
    logging::setQuiet(true);
    for (bool android : {false, true}) {
        Catalogue c;
        CatalogueOptions options;
        options.android = android;
        ASSERT_TRUE(loadCatalogue(std::string(MORVEL_SOURCE_DIR) + "/data", options, c));
        ASSERT_EQ(c.levelOrderOld.size(), 100u);
        // The last old position is the bill: its players go on with the first bonus level.
        for (int old = 1; old < 100; ++old) {
            int id = c.levelOrderOld[static_cast<size_t>(old - 1)];
            EXPECT_NE(c.positionOf(id), 0) << (android ? "android" : "elsewhere") << ": old position " << old
                                           << " holds level " << id << ", which is not played";
            EXPECT_EQ(std::count(c.levelOrderOld.begin(), c.levelOrderOld.end(), id), 1)
                << (android ? "android" : "elsewhere") << ": level " << id << " stands twice in the old order";
        }
    }
    logging::setQuiet(false);
}

}  // namespace
}  // namespace morvel::game
