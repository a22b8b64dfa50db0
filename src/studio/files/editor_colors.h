#pragma once
#include <optional>
#include <string>
#include <vector>

#include <array>
#include "platform/device_profile.h"

namespace morvel::studio {

/// One paint of the editor's colour strip.
struct EditorColor {
    std::string name;
    int unlockLevel = 0;  ///< play position that unlocks it; 0: always there
    int r = 0, g = 0, b = 0;
    bool special = false;
    /// Colour stops the paint runs through (empty: a plain colour).
    std::vector<std::array<int, 3>> stops;
    bool textured = false;  ///< stamps its own textured swatch
};

/// The paints in the strip's order; entry i's swatch is frame i of the editor's sheet.
const std::vector<EditorColor>& editorColorData();

/// Whether the paint is open at this frontier.
bool colorUnlocked(const EditorColor& color, int lastLevelAbs);

/// The paint a catalogue victory at this play position unlocks, when one does.
const EditorColor* colorUnlockedAt(int position);

/// The side in pixels of the editor's layers: 1000 on a device that keeps textures small,
/// 1500 elsewhere.
bool smallTextureMode(const platform::DeviceProfile& device);
int canvasResolution(const platform::DeviceProfile& device);

}  // namespace morvel::studio
