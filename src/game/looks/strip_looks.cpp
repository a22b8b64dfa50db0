/*
 * Holds the looks of the strip and the hand as tables, along with the small formulas that animate
 * them. Lookups walk function-local static tables, so spans and row pointers handed out stay
 * valid, while a variant row is returned as a copy. Accessory row order also decides stacking. The
 * functions keep no state between calls; the one outside effect is newStripBandFrame advancing the
 * caller's random generator.
 */
#include "game/looks/strip_looks.h"

#include <algorithm>
#include <cmath>

#include "base/trig.h"

namespace morvel::game {

namespace {

const std::vector<VariantLook>& variants() {
    static const std::vector<VariantLook> table = {
        {"morvel", {1, 2, 3, 4}, false, {}, std::nullopt},
        {"vegan", {1, 2, 3, 4}, false, {}, std::nullopt},
        {"uranium", {6}, true, {}, std::nullopt},
        {"old", {7}, false, {}, std::nullopt},
        {"rainbow", {8}, false, {}, std::nullopt},
        {"pancake", {10}, false, {}, std::nullopt},
        {"sausage", {11}, true, {}, std::nullopt},
        {"arm", {12, 13, 14, 15, 16}, true, {}, std::nullopt},
        {"money", {17}, false, {}, std::nullopt},
        {"marker", {20}, false, {}, std::nullopt},
        {"anchovy", {9}, false, {5, 7}, Color::rgb255(188, 183, 167)},
        {"rick", {19}, true, {}, Color::rgb255(155, 197, 125)},
    };
    return table;
}

// Moving a row here changes what is drawn over what, because stackingOrder walks the table from
// top to bottom.
const std::vector<AccessoryLook>& accessories() {
    static const std::vector<AccessoryLook> table = {
        {"mouth", {}, false},
        {"tattoo", {}, false},
        {"nails", {"fingerhands", "fingerhandhands", "latex", "oven"}, false},
        {"robber", {"net", "oven"}, false},
        {"net", {"robber", "latex", "oven"}, false},
        {"fingerhands", {"fingerhandhands", "nails", "latex", "oven"}, true},
        {"fingerhandhands", {"fingerhands", "nails", "latex", "oven"}, true},
        {"latex", {"robber", "net", "oven", "nails", "fingerhands", "fingerhandhands"}, false},
        {"diamond", {"oven"}, false},
        {"wedding", {"oven"}, false},
        {"lotr", {}, false},
        {"oven", {"robber", "nails", "fingerhands", "fingerhandhands", "diamond"}, false},
    };
    return table;
}

}  // namespace

std::span<const VariantLook> variantTable() { return variants(); }

VariantLook variantLook(const std::string& name) {
    for (const auto& row : variants())
        if (row.name == name) return row;
    // The fallback keeps the asked-for name, so a caller cannot tell from the name alone that no
    // row was found.
    return {name, {1}, false, {}, std::nullopt};
}

Color skinRgb(int tone) {
    switch (tone) {
        case 1: return Color::rgb255(255, 206, 183);
        case 2: return Color::rgb255(250, 187, 156);
        case 3: return Color::rgb255(232, 151, 104);
        case 4: return Color::rgb255(179, 94, 60);
        default: return Color::rgb255(104, 54, 31);
    }
}

// Tone 4, for example, gives red 0.7, green 0.385 and blue 0.35; tones outside 1 to 4 share the
// 0.1 red of the darkest.
std::optional<Color> mouthFilter(int tone) {
    // Darker skin gets darker lips: the red leads, green and blue follow at a lip's ratio.
    double red = 0;
    switch (tone) {
        case 1:
        case 2: return std::nullopt;
        case 3: red = 1; break;
        case 4: red = 0.7; break;
        default: red = 0.1; break;
    }
    return Color(static_cast<float>(red), static_cast<float>(0.55 * red), static_cast<float>(0.5 * red), 1);
}

int newStripBandFrame(const VariantLook& look, bool carrot, int skinTone, Rng& rng) {
    if (carrot) return kCarrotFrame;
    const auto& frames = look.bandFrames;
    // Drawn before the empty list and the arm are handled, although neither uses the result, so
    // those paths consume a random number too. The lower bound of 1 keeps the range valid for an
    // empty list.
    const int drawn = rng.intIn(1, std::max<int>(1, static_cast<int>(frames.size())));
    if (frames.empty()) return 1;
    if (look.name == "arm") {
        // The arm follows the skin instead of the draw: tone 1 shows frame 12 and tone 5 frame 16,
        // and a tone of 9 is clamped to 5. The min below keeps the index inside the list should it
        // have fewer frames than tones.
        const int tone = std::clamp(skinTone, 1, 5);
        return frames[static_cast<size_t>(std::min<int>(tone, static_cast<int>(frames.size())) - 1)];
    }
    return frames[static_cast<size_t>(drawn - 1)];
}

std::span<const AccessoryLook> accessoryTable() { return accessories(); }

const AccessoryLook* accessoryLook(const std::string& name) {
    for (const auto& row : accessories())
        if (row.name == name) return &row;
    return nullptr;
}

// Worn lotr, hat, mouth comes out as mouth, lotr, hat: table names first, then the name without a
// row. A name worn twice appears once, as the table pass visits each row once and the second pass
// searches what is already out.
std::vector<std::string> stackingOrder(const std::vector<std::string>& worn) {
    std::vector<std::string> out;
    for (const auto& row : accessories())
        if (std::find(worn.begin(), worn.end(), row.name) != worn.end()) out.push_back(row.name);
    for (const auto& name : worn)
        if (!accessoryLook(name) && std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
    return out;
}

// The radius r swings between 20 and 40, and each axis adds a sine and a cosine term, so a dot's
// aim stays within 80 units of the segment on either axis. Larger i raises k, from 0.9 for dot 1
// to 1.4 for dot 6, and shifts the phase, which keeps the dots from moving together.
Vec2 oldDotTarget(int i, int f, Vec2 segment) {
    const double k = 0.8 + 0.1 * i;
    const double r = 30 + 10 * trig::sin(0.03 * f + i);
    return {segment.x + r * trig::sin(0.1 * k * f + i) + r * trig::cos(0.03 * k * f + i),
            segment.y + r * trig::sin(0.07 * k * f + i) + r * trig::cos(0.04 * k * f + i)};
}

int trailStrokes(double distance, double perUnit) {
    // Clamped while still a double, so a huge distance cannot overflow the int. With perUnit 0.25,
    // a distance of 13 gives 3.25 and so 3 strokes.
    return static_cast<int>(std::clamp(std::round(perUnit * distance), 0.0, 8.0));
}

// Standing still gives 1; the lower limit is reached at a speed of -500 and the upper one at about
// 714.
double markerTargetScale(double vy) { return std::clamp(1 + 0.0007 * vy, 0.65, 1.5); }

std::span<const Color> rainbowColors() {
    static const std::vector<Color> colours = {
        Color::rgb255(255, 81, 23), Color::rgb255(255, 142, 0),  Color::rgb255(249, 216, 30),
        Color::rgb255(151, 204, 55), Color::rgb255(0, 192, 233), Color::rgb255(129, 119, 250),
    };
    return colours;
}

}  // namespace morvel::game
