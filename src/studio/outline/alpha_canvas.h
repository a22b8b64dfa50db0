#pragma once
#include <cstdint>
#include <vector>

#include "base/math.h"
#include "render/image.h"

namespace morvel::studio {

/// A square of alpha bytes, top row first: the working picture the shape passes erase from.
struct AlphaCanvas {
    int side = 0;
    std::vector<uint8_t> alpha;

    AlphaCanvas() = default;
    explicit AlphaCanvas(int side) : side(side), alpha(static_cast<size_t>(side) * side, 0) {}
    uint8_t at(int x, int y) const { return alpha[static_cast<size_t>(y) * side + x]; }
};

/// The picture's alpha drawn stretched over a side × side square (bilinear, texel centres
/// mapped onto texel centres), as a renderer would draw it.
AlphaCanvas stretchedAlpha(const render::Image& picture, int side);

/// Clears every texel whose centre lies inside the closed polygon (even-odd rule).
void erasePolygon(AlphaCanvas& canvas, const std::vector<Vec2>& polygon);

/// Clears every texel whose centre lies within width / 2 of the closed polyline: a stroke of
/// that width straddling it, with round joins.
void eraseStroke(AlphaCanvas& canvas, const std::vector<Vec2>& polygon, double width);

}  // namespace morvel::studio
