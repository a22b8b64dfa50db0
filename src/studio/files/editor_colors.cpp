/*
 * Holds the editor's table of paints, answers which of them a player has reached, and picks the
 * size of the drawing layers from the device profile. The table is built on the first call and
 * lives until the program ends, so references and pointers into it stay valid.
 */
#include "studio/files/editor_colors.h"

#include "platform/virtual_screen.h"

namespace morvel::studio {

const std::vector<EditorColor>& editorColorData() {
    static const std::vector<EditorColor> table = [] {
        using Stops = std::vector<std::array<int, 3>>;
        auto plain = [](const char* name, int level, int r, int g, int b, bool special = false) {
            return EditorColor{name, level, r, g, b, special, {}, false};
        };
        // The colour lives in the stops, so r, g and b stay 0. Every run in the table ends on the
        // stop it starts with, so it can repeat without a jump.
        auto run = [](const char* name, int level, Stops stops) {
            return EditorColor{name, level, 0, 0, 0, true, std::move(stops), false};
        };
        auto textured = [](const char* name, int level) { return EditorColor{name, level, 255, 255, 255, true, {}, true}; };
        return std::vector<EditorColor>{
            plain("eraser", 0, 0, 0, 0),
            plain("image", 100, 100, 100, 100, true),
            plain("black", 0, 0, 0, 0),
            plain("dark gray", 0, 110, 110, 110),
            plain("light gray", 0, 180, 180, 180),
            plain("white", 0, 230, 230, 235),
            plain("light pink", 20, 255, 202, 186),
            plain("pink", 30, 242, 145, 139),
            plain("light brown", 40, 166, 124, 82),
            plain("brown", 50, 117, 76, 36),
            plain("red", 70, 237, 28, 36),
            plain("orange", 90, 247, 132, 30),
            plain("yellow", 120, 251, 176, 59),
            plain("light green", 130, 140, 198, 63),
            plain("dark green", 150, 0, 146, 69),
            plain("light blue", 160, 41, 171, 226),
            plain("blue", 180, 0, 113, 188),
            plain("purple", 190, 102, 45, 145),
            plain("magenta", 200, 158, 0, 93),
            run("morvel", 25, {{255, 201, 185}, {255, 218, 209}, {241, 145, 138}, {255, 201, 185}}),
            run("sunrise", 35, {{252, 231, 33}, {236, 28, 37}, {52, 48, 143}, {236, 28, 37}, {252, 231, 33}}),
            run("water", 45, {{202, 186, 204}, {38, 128, 179}, {202, 186, 204}}),
            run("peach", 60, {{251, 206, 41}, {255, 84, 79}, {251, 206, 41}}),
            textured("mustard", 80),
            textured("ketchup", 110),
            textured("bronze", 140),
            textured("silver", 170),
            textured("gold", 215),
            run("rainbow", 230, {{247, 54, 35}, {242, 212, 10}, {127, 210, 52}, {46, 107, 203}, {147, 50, 185}, {247, 54, 35}}),
            plain("eye", 250, 255, 255, 255, true),
            plain("name", 0, 0, 0, 0),
        };
    }();
    return table;
}

// The bound is inclusive: gold, at 215, is closed at 214 and open at 215.
bool colorUnlocked(const EditorColor& color, int lastLevelAbs) {
    return color.unlockLevel == 0 || lastLevelAbs >= color.unlockLevel;
}

const EditorColor* colorUnlockedAt(int position) {
    for (const auto& c : editorColorData())
        if (c.unlockLevel != 0 && c.unlockLevel == position) return &c;
    return nullptr;
}

bool smallTextureMode(const platform::DeviceProfile& device) {
    // Android goes by API level alone, 20 to 32 inclusive; the texture limit decides only
    // elsewhere, where 8192 counts as small.
    if (platform::isAndroid(device)) return device.apiLevel >= 20 && device.apiLevel <= 32;
    return device.maxTextureSize < 10000;
}

int canvasResolution(const platform::DeviceProfile& device) { return smallTextureMode(device) ? 1000 : 1500; }

}  // namespace morvel::studio
