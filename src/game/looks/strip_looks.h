#pragma once
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/color.h"
#include "base/math.h"
#include "base/rng.h"

namespace morvel::game {

/// One strip variant: what the band shows and what rides along.
struct VariantLook {
    std::string name;
    std::vector<int> bandFrames;    ///< frames of "tex/mod/morvel10_sheet.png" a new strip may show
    bool overlay = false;           ///< shows the wide "tex/mod/<name>_30.png" band
    std::vector<int> extraSegments; ///< segments (1 … 8) carrying "tex/mod/<name>_add_<i>.png"
    std::optional<Color> splash;    ///< juicy variants splash in this colour
};

/// Every variant the game knows, the default ("morvel") first.
std::span<const VariantLook> variantTable();
/// The row of `name`; a name without one shows band frame 1 and nothing else.
VariantLook variantLook(const std::string& name);
/// The band frame the strip shows once the vegan level is won: the carrot.
inline constexpr int kCarrotFrame = 5;

/// The skin colour of tone 1 … 5 (any other tone is the darkest).
Color skinRgb(int tone);
/// The party mouth's monotone filter on the small hands for a tone; none for tones 1 and 2.
std::optional<Color> mouthFilter(int tone);

/// The band frame of a new strip. Always draws one random number unless the carrot shows,
/// so the random sequence (and the play that follows) is the same whatever the variant.
int newStripBandFrame(const VariantLook& look, bool carrot, int skinTone, Rng& rng);

/// One accessory of the hand.
struct AccessoryLook {
    std::string name;
    std::vector<std::string> notTogether;  ///< taken off when this one goes on (the shop's rule)
    bool skinTint = false;                 ///< tinted with the skin colour
};

/// Every accessory, in drawing order (first at the bottom).
std::span<const AccessoryLook> accessoryTable();
/// The accessory's row, or null.
const AccessoryLook* accessoryLook(const std::string& name);
/// The worn names in the table's order (the stacking order on every hand); names without a
/// row keep their worn order after them.
std::vector<std::string> stackingOrder(const std::vector<std::string>& worn);
/// The accessory that makes the hand invisible.
inline constexpr const char* kInvisibleRing = "lotr";

/// The old variant's dot i (1 … 6) aims here at level frame f around segment i + 1.
Vec2 oldDotTarget(int i, int f, Vec2 segment);
/// Strokes a trail segment lays between its last point and where it is now: the distance
/// times `perUnit`, rounded, at most 8.
int trailStrokes(double distance, double perUnit);
/// The marker's stroke width aims at this scale for a fall speed (downward positive).
double markerTargetScale(double vy);

/// The rainbow's six colours, from segment 2 (red) to segment 7 (purple).
std::span<const Color> rainbowColors();

}  // namespace morvel::game
