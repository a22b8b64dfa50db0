/*
 * Holds the arithmetic and the choices behind painting, with no state of its own: which way a
 * colour and brush paint, how large and how many the marks are, and which colour they take.
 * Brushes count from 1. Sizes scale with the layer's resolution, and most shrink as the zoom
 * grows.
 */
#include "studio/paint/paint_rules.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace morvel::studio {

namespace {

bool named(const EditorColor& c, const char* name) { return c.name == name; }

// The stamp's full side and what each unit of inset takes off it, brushes 1 … 5.
constexpr double kStampSide[5] = {100, 120, 160, 120, 120};
constexpr double kInsetStep[5] = {64, 52, 30, 60, 60};

}  // namespace

// The order of the tests matters: the eye wins over any brush, and brush 5 draws its line even
// with a special colour. Brush 4, and brushes 1 to 3 with a special colour, fall through to
// stamps.
PaintWay paintWay(const EditorColor& color, int brush) {
    if (named(color, "eye")) return PaintWay::Eye;
    if (brush == 5) return PaintWay::LineBrush;
    if (brush <= 3 && !color.special) return PaintWay::SmoothPen;
    return PaintWay::Stamps;
}

double smoothPenWidth(int brush, double zoom, int resolution) {
    static constexpr double kWidth[3] = {52, 100, 190};
    const double w = kWidth[std::clamp(brush, 1, 3) - 1];
    // Widths are given for a layer of 1500 units: brush 2 at zoom 2 is 50 there. A zoom of zero or
    // less counts as 1.
    return w / (zoom > 0 ? zoom : 1) * resolution / 1500.0;
}

int stampCount(Vec2 q, Vec2 p, bool fromStart, int resolution) {
    if (fromStart) return 1;
    const double travel = std::abs(p.x - q.x) + std::abs(p.y - q.y);
    // One stamp more for every 10 units of Manhattan travel on a 1500 layer: 30 across and 10 down
    // gives 5.
    return static_cast<int>(std::lround(1 + 0.1 * travel * 1500.0 / resolution));
}

StampLook stampLook(const EditorColor& color, int brush) {
    if (named(color, "eye")) return StampLook::EyeWhite;
    // Tested before special, so a colour that is both shows its swatch.
    if (color.textured) return StampLook::Swatch;
    if (color.special) return brush == 4 ? StampLook::Square : StampLook::Disc;
    return StampLook::BrushShape;
}

double stampSide(const EditorColor& color, int brush, double zoom, int resolution) {
    const int b = std::clamp(brush, 1, 5);
    double inset = 0;
    switch (stampLook(color, b)) {
        case StampLook::Swatch: inset = 0.3; break;
        case StampLook::Square:
        case StampLook::Disc: inset = 1; break;
        default: break;
    }
    // For example, a square with brush 4 on a 1000 layer is 120 - 1 × 60 = 60 before zoom.
    const double side = (kStampSide[b - 1] - inset * kInsetStep[b - 1]) * resolution / 1000.0;
    // Eyes keep their size on screen whatever the zoom.
    return named(color, "eye") ? side : side / (zoom > 0 ? zoom : 1);
}

Color gradientColor(const EditorColor& color, int step) {
    const auto& s = color.stops;
    // With fewer than two stops there is nothing to blend.
    if (s.size() < 2) return plainColor(color);
    const int n = static_cast<int>(s.size());
    // The double remainder wraps negative steps as well: 500 becomes 0 and -1 becomes 499.
    const double f = static_cast<double>(((step % kGradientSteps) + kGradientSteps) % kGradientSteps) / kGradientSteps;
    const double along = (n - 1) * f;
    const int k = std::clamp(static_cast<int>(std::ceil(along)), 1, n - 1);
    const double frac = along - std::floor(along);
    auto channel = [&](int c) {
        return static_cast<float>((s[k - 1][c] * (1 - frac) + s[k][c] * frac) / 255.0);
    };
    return Color(channel(0), channel(1), channel(2), 1);
}

Color plainColor(const EditorColor& color) { return Color(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, 1); }

int colorIndex(const char* name) {
    const auto& table = editorColorData();
    for (size_t i = 0; i < table.size(); ++i)
        if (std::strcmp(table[i].name.c_str(), name) == 0) return static_cast<int>(i);
    return -1;
}

}  // namespace morvel::studio
