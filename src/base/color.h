#pragma once
#include <cstdint>

namespace morvel {

/// An RGBA colour in fractions 0 … 1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    /// From 0 … 255 channels, as level records and the accent colour give them.
    static constexpr Color rgb255(int r, int g, int b, float a = 1) {
        return Color(r / 255.0f, g / 255.0f, b / 255.0f, a);
    }
    bool operator==(const Color&) const = default;
};

namespace colors {
constexpr Color white{1, 1, 1, 1};
constexpr Color black{0, 0, 0, 1};
constexpr Color transparent{0, 0, 0, 0};
/// The game's accent pink (255, 149, 142).
constexpr Color accent = Color::rgb255(255, 149, 142);
/// The salmon the title card's texts turn to when they fade.
constexpr Color salmon{1.0f, 0.584f, 0.557f, 1};
}  // namespace colors

}  // namespace morvel
