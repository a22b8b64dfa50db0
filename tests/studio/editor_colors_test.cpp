/*
 * Checks which colours the editor offers at a given point of the play order, and how large a
 * canvas a device gets. The colour tests read one shared table from two sides: whether a named
 * colour is open at a frontier, and which colour a win at a position opens.
 */
#include <gtest/gtest.h>

#include "studio/files/editor_colors.h"

namespace morvel::studio {
namespace {

// Looks a colour up by name. A missing name records a failure and returns a static blank, so the
// reference stays valid and the remaining cases still run.
const EditorColor& named(const std::string& name) {
    for (const auto& c : editorColorData())
        if (c.name == name) return c;
    static EditorColor none;
    ADD_FAILURE() << "no colour " << name;
    return none;
}

TEST(EditorColors, AColourOpensAtItsLevelOfThePlayOrder) {
    struct Case {
        const char* color;
        int frontier;
        bool open;
    };
    // Light pink is closed at 19 and open at 20: a colour's own level already counts as reached.
    const Case cases[] = {{"black", 1, true},      {"name", 1, true},     {"light pink", 19, false},
                          {"light pink", 20, true}, {"gold", 214, false}, {"gold", 215, true},
                          {"image", 99, false},    {"image", 300, true}};
    for (const auto& c : cases) EXPECT_EQ(colorUnlocked(named(c.color), c.frontier), c.open) << c.color << " at " << c.frontier;
}

TEST(EditorColors, AWinAtAColoursLevelNamesThatColour) {
    struct Case {
        int position;
        const char* color;  ///< "" when none opens there
        bool special;
    };
    // Only the exact position names a colour: 20 gives light pink, 21 gives none.
    const Case cases[] = {{20, "light pink", false}, {25, "morvel", true}, {80, "mustard", true},
                          {250, "eye", true},        {21, "", false},      {0, "", false}};
    for (const auto& c : cases) {
        const EditorColor* got = colorUnlockedAt(c.position);
        if (!*c.color) {
            EXPECT_EQ(got, nullptr) << c.position;
            continue;
        }
        ASSERT_NE(got, nullptr) << c.position;
        EXPECT_EQ(got->name, c.color);
        EXPECT_EQ(got->special, c.special);
    }
    // The strip has thirty paints and the name's ink; the swatches follow the sheet's frames.
    EXPECT_EQ(editorColorData().front().name, "eraser");
    EXPECT_EQ(editorColorData()[1].name, "image");
    EXPECT_EQ(editorColorData().back().name, "name");
}

TEST(EditorColors, TheCanvasIsSmallerWhereTexturesMustStaySmall) {
    struct Case {
        const char* platform;
        int apiLevel, maxTexture;
        int canvas;
    };
    // On Android the API level decides: 20 and 32 get 1000 despite a large texture limit, 19 and
    // 33 get 1500 despite a small one. Elsewhere the texture limit decides, and 10000 is the first
    // value that gets 1500.
    const Case cases[] = {{"Android", 20, 16384, 1000}, {"Android", 32, 16384, 1000}, {"Android", 19, 4096, 1500},
                          {"Android", 33, 4096, 1500},  {"Android", 0, 4096, 1500},   {"iPhone OS", 0, 16384, 1500},
                          {"iPhone OS", 0, 8192, 1000}, {"Linux", 0, 9999, 1000},     {"Linux", 0, 10000, 1500}};
    for (const auto& c : cases) {
        platform::DeviceProfile d;
        d.platformName = c.platform;
        d.apiLevel = c.apiLevel;
        d.maxTextureSize = c.maxTexture;
        EXPECT_EQ(canvasResolution(d), c.canvas) << c.platform << " " << c.apiLevel << " " << c.maxTexture;
        EXPECT_EQ(smallTextureMode(d), c.canvas == 1000);
    }
}

}  // namespace
}  // namespace morvel::studio
