/*
 * Reduces a picture to a square of alpha bytes and cuts shapes out of it. The stretch makes the
 * canvas; the two erasers then clear the inside of a polygon or a band along its edge, which they
 * treat as one capsule per side. Both go row by row, test texel centres and write through
 * clearSpan. They limit the rows themselves while clearSpan limits the columns, so a shape may lie
 * partly or wholly outside the canvas. Coordinates are in canvas texels, with y growing downwards.
 */
#include "studio/outline/alpha_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace morvel::studio {

namespace {

/// Clears the texels of row y whose centres lie in [from, to].
void clearSpan(AlphaCanvas& canvas, int y, double from, double to) {
    // Texel x has its centre at x + 0.5.
    const int x0 = std::max(0, static_cast<int>(std::ceil(from - 0.5)));
    // Both ends round inwards to centres: 2.5 to 4.5 clears texels 2, 3 and 4, while 2.6 to 4.4
    // clears only 3. A span that holds no centre gives x0 > x1 and clears nothing.
    const int x1 = std::min(canvas.side - 1, static_cast<int>(std::floor(to - 0.5)));
    if (x0 <= x1) std::memset(canvas.alpha.data() + static_cast<size_t>(y) * canvas.side + x0, 0, size_t(x1 - x0 + 1));
}

/// Narrows [low, high] to the x where lo <= c·x + d <= hi; false when nothing is left.
bool clipLinear(double c, double d, double lo, double hi, double& low, double& high) {
    // With c near zero the value is the same for every x, so d alone decides and the range stays
    // as it was; dividing would blow up.
    if (std::fabs(c) < 1e-12) return d >= lo && d <= hi;
    double a = (lo - d) / c, b = (hi - d) / c;
    // A negative c swaps which bound gives the smaller x.
    if (a > b) std::swap(a, b);
    low = std::max(low, a);
    high = std::min(high, b);
    return low <= high;
}

/// Clears the capsule of radius r round segment a–b, row by row.
void eraseCapsule(AlphaCanvas& canvas, Vec2 a, Vec2 b, double r) {
    // The rows are rounded outwards, so the first or last may miss the capsule; the tests below
    // then leave its span empty.
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min(a.y, b.y) - r)));
    const int y1 = std::min(canvas.side - 1, static_cast<int>(std::ceil(std::max(a.y, b.y) + r)));
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    const double len = std::sqrt(len2);
    for (int y = y0; y <= y1; ++y) {
        const double yc = y + 0.5;
        // The span starts empty, with low above high. A capsule is convex, so each row cuts it in
        // one piece, and the lowest and highest x of its two discs and its middle band are enough.
        double low = 1e300, high = -1e300;
        auto disc = [&](Vec2 c) {
            const double h = yc - c.y;
            if (std::fabs(h) > r) return;
            const double half = std::sqrt(r * r - h * h);
            low = std::min(low, c.x - half);
            high = std::max(high, c.x + half);
        };
        disc(a);
        disc(b);
        if (len2 > 0) {
            // Points of the line whose projection falls on the segment and whose distance
            // from it is at most r: both conditions are linear in x.
            double lo = -1e300, hi = 1e300;
            // For a point x on this row the projection times the length is (x - a.x)·dx + py·dy,
            // from 0 to len2, and the distance times the length is py·dx - (x - a.x)·dy, within
            // ±r·len. Keeping the factor len avoids a division. For a = (2, 5), b = (8, 5), r = 1
            // and row 5 this gives 2 to 8, and the discs widen it to about 1.13 to 8.87.
            const double py = yc - a.y;
            if (clipLinear(dx, py * dy - a.x * dx, 0, len2, lo, hi) &&
                clipLinear(-dy, py * dx + a.x * dy, -r * len, r * len, lo, hi)) {
                low = std::min(low, lo);
                high = std::max(high, hi);
            }
        }
        if (low <= high) clearSpan(canvas, y, low, high);
    }
}

}  // namespace

// Blends in whole numbers with weights in 1/256. The columns' neighbours and weights are the same
// for every row, so they are worked out once. An empty picture gives a fully transparent canvas.
AlphaCanvas stretchedAlpha(const render::Image& picture, int side) {
    AlphaCanvas out(side);
    if (picture.empty() || side <= 0) return out;
    const double sx = double(picture.width) / side, sy = double(picture.height) / side;
    std::vector<int> left(static_cast<size_t>(side));
    std::vector<int> weight(static_cast<size_t>(side));  // of the right texel, in 1/256
    for (int x = 0; x < side; ++x) {
        // Shrinking 4 texels to 2, x = 0 maps to 0.5: left texel 0 with weight 128, an even mix of
        // texels 0 and 1. The clamp repeats the edge texels where a centre would map outside.
        const double u = std::clamp((x + 0.5) * sx - 0.5, 0.0, double(picture.width - 1));
        // Left stops one short of the last texel, so at the right edge the weight is 256 and the
        // last texel counts alone. In a picture one texel wide both neighbours are texel 0.
        left[size_t(x)] = std::min(static_cast<int>(u), picture.width - 2 < 0 ? 0 : picture.width - 2);
        weight[size_t(x)] = static_cast<int>(std::lround((u - left[size_t(x)]) * 256));
    }
    const int lastX = picture.width - 1;
    for (int y = 0; y < side; ++y) {
        const double v = std::clamp((y + 0.5) * sy - 0.5, 0.0, double(picture.height - 1));
        const int top = std::min(static_cast<int>(v), std::max(0, picture.height - 2));
        const int bottom = std::min(top + 1, picture.height - 1);
        const int wv = static_cast<int>(std::lround((v - top) * 256));
        const uint8_t* rowA = picture.pixel(0, top) + 3;
        const uint8_t* rowB = picture.pixel(0, bottom) + 3;
        uint8_t* dst = out.alpha.data() + static_cast<size_t>(y) * side;
        for (int x = 0; x < side; ++x) {
            const int l = left[size_t(x)], r = std::min(l + 1, lastX), wu = weight[size_t(x)];
            const int upper = rowA[l * 4] * (256 - wu) + rowA[r * 4] * wu;
            const int lower = rowB[l * 4] * (256 - wu) + rowB[r * 4] * wu;
            // The weights add up to 256 in each direction, so the sum is scaled by 65536; adding
            // half of that rounds to nearest, and 255 everywhere still gives 255.
            dst[x] = static_cast<uint8_t>((upper * (256 - wv) + lower * wv + (1 << 15)) >> 16);
        }
    }
    return out;
}

void erasePolygon(AlphaCanvas& canvas, const std::vector<Vec2>& polygon) {
    const size_t n = polygon.size();
    if (n < 3) return;
    double top = polygon[0].y, bottom = polygon[0].y;
    for (const Vec2& p : polygon) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    const int y0 = std::max(0, static_cast<int>(std::floor(top)));
    const int y1 = std::min(canvas.side - 1, static_cast<int>(std::ceil(bottom)));
    std::vector<double> crossings;
    for (int y = y0; y <= y1; ++y) {
        const double yc = y + 0.5;
        crossings.clear();
        for (size_t i = 0; i < n; ++i) {
            const Vec2& a = polygon[i];
            const Vec2& b = polygon[(i + 1) % n];
            // Half-open in y, so a vertex on the scanline counts once.
            if ((a.y <= yc) != (b.y <= yc)) crossings.push_back(a.x + (yc - a.y) / (b.y - a.y) * (b.x - a.x));
        }
        // A closed outline crosses a scanline an even number of times, so the sorted crossings
        // pair up: 2, 5, 7 and 9 clear 2 to 5 and 7 to 9 and keep what lies between. Level edges
        // never pass the test above, so it divides by no zero height.
        std::sort(crossings.begin(), crossings.end());
        for (size_t i = 0; i + 1 < crossings.size(); i += 2) clearSpan(canvas, y, crossings[i], crossings[i + 1]);
    }
}

void eraseStroke(AlphaCanvas& canvas, const std::vector<Vec2>& polygon, double width) {
    if (polygon.empty() || width <= 0) return;
    const double r = width / 2;
    // The modulo adds the side that closes the outline. Capsules overlap at the corners, which
    // does no harm since clearing twice changes nothing; a single point gives a disc.
    for (size_t i = 0; i < polygon.size(); ++i) eraseCapsule(canvas, polygon[i], polygon[(i + 1) % polygon.size()], r);
}

}  // namespace morvel::studio
