/*
 * Compares two pictures pixel by pixel and turns the result into a mask. Both are brought to one
 * size first, their differences are pushed towards black or white by the levels, and a separate
 * step moves that brightness into alpha. The steps are apart so that the levelled picture can be
 * stored before it becomes a mask.
 */
#include "studio/outline/difference_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace morvel::studio {

namespace {

constexpr double kLevelsBlack = 0, kLevelsWhite = 0.08, kLevelsGamma = 0.01;

}  // namespace

render::Image stretchedPicture(const render::Image& picture, int size) {
    render::Image out(size, size);
    if (picture.empty() || size <= 0) return out;
    const double sx = double(picture.width) / size, sy = double(picture.height) / size;
    for (int y = 0; y < size; ++y) {
        const double v = std::clamp((y + 0.5) * sy - 0.5, 0.0, double(picture.height - 1));
        // The clamp keeps v at 0 or more, so the cast rounds down; on the last row y1 equals y0
        // and the row blends with itself.
        const int y0 = static_cast<int>(v), y1 = std::min(y0 + 1, picture.height - 1);
        const double fy = v - y0;
        for (int x = 0; x < size; ++x) {
            const double u = std::clamp((x + 0.5) * sx - 0.5, 0.0, double(picture.width - 1));
            const int x0 = static_cast<int>(u), x1 = std::min(x0 + 1, picture.width - 1);
            const double fx = u - x0;
            const uint8_t *p00 = picture.pixel(x0, y0), *p10 = picture.pixel(x1, y0);
            const uint8_t *p01 = picture.pixel(x0, y1), *p11 = picture.pixel(x1, y1);
            uint8_t* d = out.pixel(x, y);
            for (int c = 0; c < 4; ++c) {
                const double top = p00[c] + (p10[c] - p00[c]) * fx, bottom = p01[c] + (p11[c] - p01[c]) * fx;
                d[c] = static_cast<uint8_t>(std::lround(top + (bottom - top) * fy));
            }
        }
    }
    return out;
}

render::Image levelledDifference(const render::Image& a, const render::Image& b, int size) {
    // A picture already at the right size is taken as it is, without resampling.
    const render::Image sa = a.width == size && a.height == size ? a : stretchedPicture(a, size);
    const render::Image sb = b.width == size && b.height == size ? b : stretchedPicture(b, size);
    render::Image out(size, size);
    for (size_t i = 0; i + 3 < out.rgba.size(); i += 4) {
        // Drawn over the black square: each picture's colour counts by its own opacity.
        for (int c = 0; c < 3; ++c) {
            // A channel of 200 at alpha 128 counts as 100, so against an opaque 60 it differs by
            // 40. Fully transparent pixels count as black whatever colour they hold.
            const int ca = sa.rgba[i + c] * sa.rgba[i + 3] / 255, cb = sb.rgba[i + c] * sb.rgba[i + 3] / 255;
            out.rgba[i + c] = static_cast<uint8_t>(std::abs(ca - cb));
        }
        out.rgba[i + 3] = 255;
    }
    render::levels(out, kLevelsBlack, kLevelsWhite, kLevelsGamma);
    return out;
}

void differenceToMask(render::Image& levelled) {
    // Each row makes one output channel from red, green, blue, alpha and a constant. The last row
    // leaves out the old alpha, which is 255 everywhere and would make the whole mask opaque.
    render::colorMatrix(levelled, {0, 0, 0, 0, 0,  //
                                   0, 0, 0, 0, 0,  //
                                   0, 0, 0, 0, 0,  //
                                   1, 1, 1, 0, 0});
}

}  // namespace morvel::studio
