// CPU picture filters. Blurs run in premultiplied space so transparent texels (whose colour
// is arbitrary) never bleed dark fringes into the opaque ones.
#include <algorithm>
#include <cmath>
#include <vector>

#include "render/image.h"

namespace morvel::render {

namespace {

// Clamps first, so 255 becomes 255.5 and truncates back to 255; adding 0.5 makes truncation round
// to nearest, e.g. 127.5 gives 128.
uint8_t clampByte(double v) { return static_cast<uint8_t>(std::clamp(v, 0.0, 255.0) + 0.5); }

// The weights sum to 1, so the result stays within the bytes' own 0 … 255 range.
double luminance(const uint8_t* p) { return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]; }

/// Premultiplied float copy of the picture, 4 channels.
std::vector<float> toPremultipliedFloats(const Image& img) {
    std::vector<float> f(img.rgba.size());
    for (size_t i = 0; i + 3 < img.rgba.size(); i += 4) {
        const float a = img.rgba[i + 3] / 255.0f;
        // Colours keep the 0 … 255 scale: 200 at alpha 128 becomes about 100.4, while alpha itself
        // is stored unscaled as 128.
        for (int c = 0; c < 3; ++c) f[i + c] = img.rgba[i + c] * a;
        f[i + 3] = img.rgba[i + 3];
    }
    return f;
}

void fromPremultipliedFloats(const std::vector<float>& f, Image& img) {
    for (size_t i = 0; i + 3 < img.rgba.size(); i += 4) {
        const float a = f[i + 3];
        img.rgba[i + 3] = clampByte(a);
        // Dividing by alpha restores the straight colour (100.4 at alpha 128 gives 200 again). A
        // vanishing alpha has no recoverable colour, so it gets 0 instead of a division by zero.
        for (int c = 0; c < 3; ++c) img.rgba[i + c] = a <= 0.001f ? 0 : clampByte(f[i + c] * 255.0f / a);
    }
}

/// One pass of a separable kernel (weights summing to 1, centred) along x or y; edges clamp.
void convolve(std::vector<float>& data, int w, int h, const std::vector<float>& kernel, bool alongX) {
    const int r = static_cast<int>(kernel.size() / 2);
    const int n = alongX ? w : h, lines = alongX ? h : w;
    // Results collect here until the whole line is done, because later texels still need their
    // neighbours' unblurred values.
    std::vector<float> line(static_cast<size_t>(n) * 4);
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> float* {
            const int x = alongX ? i : l, y = alongX ? l : i;
            return &data[(static_cast<size_t>(y) * w + x) * 4];
        };
        for (int i = 0; i < n; ++i) {
            float acc[4] = {0, 0, 0, 0};
            for (int k = -r; k <= r; ++k) {
                // Beyond an edge the border texel is repeated, so the weights used still sum to 1
                // and borders do not fade.
                const float* p = at(std::clamp(i + k, 0, n - 1));
                const float wgt = kernel[k + r];
                for (int c = 0; c < 4; ++c) acc[c] += p[c] * wgt;
            }
            for (int c = 0; c < 4; ++c) line[i * 4 + c] = acc[c];
        }
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < 4; ++c) at(i)[c] = line[i * 4 + c];
    }
}

void separableBlur(Image& img, const std::vector<float>& kernel) {
    // A kernel of fewer than three weights has radius 0 and reaches no neighbour, so the round
    // trip through floats is skipped.
    if (img.empty() || kernel.size() < 3) return;
    std::vector<float> f = toPremultipliedFloats(img);
    // The second pass works on the first one's floats, so values are rounded to bytes just once,
    // at the end.
    convolve(f, img.width, img.height, kernel, true);
    convolve(f, img.width, img.height, kernel, false);
    fromPremultipliedFloats(f, img);
}

}  // namespace

void greyscale(Image& img) {
    for (size_t i = 0; i + 3 < img.rgba.size(); i += 4) {
        // Computed before any channel is overwritten; pure green gives 0.587 · 255, stored as 150.
        const uint8_t l = clampByte(luminance(&img.rgba[i]));
        img.rgba[i] = img.rgba[i + 1] = img.rgba[i + 2] = l;
    }
}

void boxBlur(Image& img, int radius) {
    if (radius <= 0) return;
    // Radius 2 gives five weights of 0.2.
    separableBlur(img, std::vector<float>(2 * radius + 1, 1.0f / (2 * radius + 1)));
}

void gaussBlur(Image& img, double sigma) {
    if (sigma <= 0) return;
    // The kernel is cut off at three standard deviations: sigma 1.5 gives radius 5, eleven
    // weights.
    const int r = std::max(1, static_cast<int>(std::ceil(sigma * 3)));
    std::vector<float> k(2 * r + 1);
    double sum = 0;
    for (int i = -r; i <= r; ++i) sum += k[i + r] = static_cast<float>(std::exp(-(i * i) / (2 * sigma * sigma)));
    // The raw weights sum to about 2.5 for sigma 1; without this division the blur would scale
    // colour and alpha.
    for (float& v : k) v = static_cast<float>(v / sum);
    separableBlur(img, k);
}

void levels(Image& img, double inBlack, double inWhite, double gamma, double outBlack, double outWhite) {
    // The floor avoids dividing by zero; when inWhite is not above inBlack, the ramp becomes a
    // step at inBlack.
    const double span = std::max(1e-6, inWhite - inBlack);
    const double g = gamma > 0 ? gamma : 1;
    uint8_t table[256];
    for (int v = 0; v < 256; ++v) {
        const double t = std::clamp((v / 255.0 - inBlack) / span, 0.0, 1.0);
        // With input 0.2 … 0.8, gamma 2 and full output range, v = 128 gives t ≈ 0.503, its root
        // 0.709, and so 181.
        table[v] = clampByte((outBlack + std::pow(t, 1.0 / g) * (outWhite - outBlack)) * 255.0);
    }
    for (size_t i = 0; i + 3 < img.rgba.size(); i += 4)
        for (int c = 0; c < 3; ++c) img.rgba[i + c] = table[img.rgba[i + c]];
}

void colorMatrix(Image& img, const std::array<float, 20>& m) {
    for (size_t i = 0; i + 3 < img.rgba.size(); i += 4) {
        // All four inputs are copied first, so each row sees the original texel and not channels
        // already written by earlier rows.
        const float in[5] = {img.rgba[i] / 255.0f, img.rgba[i + 1] / 255.0f, img.rgba[i + 2] / 255.0f,
                             img.rgba[i + 3] / 255.0f, 1.0f};
        for (int row = 0; row < 4; ++row) {
            float acc = 0;
            // The fifth input is 1, making the last column a plain offset: 0.1 there adds 25.5
            // byte steps.
            for (int col = 0; col < 5; ++col) acc += m[row * 5 + col] * in[col];
            img.rgba[i + row] = clampByte(acc * 255.0);
        }
    }
}

void duotone(Image& img, Color dark, Color light) {
    for (size_t i = 0; i + 3 < img.rgba.size(); i += 4) {
        // Taken before red is written, since all three channels must share one luminance. Grey 51
        // gives t = 0.2, so red running from 0.2 to 1 becomes 0.36, stored as 92.
        const double t = luminance(&img.rgba[i]) / 255.0;
        img.rgba[i] = clampByte((dark.r + (light.r - dark.r) * t) * 255.0);
        img.rgba[i + 1] = clampByte((dark.g + (light.g - dark.g) * t) * 255.0);
        img.rgba[i + 2] = clampByte((dark.b + (light.b - dark.b) * t) * 255.0);
    }
}

}  // namespace morvel::render
