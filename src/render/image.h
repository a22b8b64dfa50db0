#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/color.h"

namespace morvel::render {

/// A picture in memory: 8-bit RGBA, straight (not premultiplied) alpha, top row first,
/// rows packed without padding (rgba.size() == width * height * 4).
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;

    Image() = default;
    /// A width × height picture filled with one colour.
    Image(int w, int h, Color fill = colors::transparent);

    bool empty() const { return width <= 0 || height <= 0 || rgba.empty(); }
    /// Pointer to the 4 bytes of texel (x, y); no bounds check.
    uint8_t* pixel(int x, int y) { return rgba.data() + (static_cast<size_t>(y) * width + x) * 4; }
    const uint8_t* pixel(int x, int y) const {
        return rgba.data() + (static_cast<size_t>(y) * width + x) * 4;
    }
    /// Alpha 0 … 255 of texel (x, y); 0 outside the picture.
    uint8_t alphaAt(int x, int y) const;
};

/// Reads a PNG/JPEG/... file with SDL_image. A missing or broken file logs one line,
/// leaves `out` empty and returns false; never throws or crashes.
bool loadImage(const std::string& path, Image& out);
/// loadImage without the log line, so any thread may call it (the log is the game thread's).
bool decodeImageQuietly(const std::string& path, Image& out);
/// The size of a picture file without decoding it: a PNG's header, any other format decoded.
/// False (sizes 0) when the file is missing or unreadable; logs nothing.
bool imageFileSize(const std::string& path, int& width, int& height);
/// Same as loadImage for a file already in memory (a zip entry, a download).
bool loadImageFromMemory(const void* data, size_t size, Image& out, const std::string& nameForLog = "memory");
/// The picture as PNG bytes (with alpha); empty when the picture is empty.
std::string encodePng(const Image& img);
/// Writes a PNG with alpha. False (and a log line) when the picture is empty or the write fails.
bool savePng(const std::string& path, const Image& img);
/// Writes a JPEG, quality 1 … 100; alpha is dropped (colours kept as stored).
bool saveJpeg(const std::string& path, const Image& img, int quality);

/// The alpha channel alone, width × height bytes, top row first (for the outline tracer).
std::vector<uint8_t> alphaChannel(const Image& img);
/// The w × h rectangle at (x, y), clipped to the picture.
Image cropImage(const Image& img, int x, int y, int w, int h);
/// Colour channels times alpha, in place (what the renderer uploads).
void premultiplyAlpha(Image& img);
/// The same from `rgba` into `out` (which may be `rgba`), `bytes` long.
void premultiplyAlphaInto(const uint8_t* rgba, uint8_t* out, size_t bytes);
/// Undoes premultiplyAlpha in place (what framebuffer read-backs need); alpha-0 texels become 0.
void unpremultiplyAlpha(Image& img);
/// Mirrors the rows (GL's bottom-up rows to top-first), in place.
void flipRows(Image& img);

// CPU filters. All work in place on straight-alpha pictures and leave alpha unchanged
// unless said otherwise.

/// Luminance (0.299 R + 0.587 G + 0.114 B) into all three colour channels.
void greyscale(Image& img);
/// Box blur with the given radius in texels (0 = none), colour weighted by alpha so
/// transparent texels do not darken edges; blurs alpha too.
void boxBlur(Image& img, int radius);
/// Gaussian blur with standard deviation sigma in texels (≤ 0 = none); blurs alpha too.
void gaussBlur(Image& img, double sigma);
/// Levels: maps [inBlack, inWhite] (fractions) through a gamma to [outBlack, outWhite].
void levels(Image& img, double inBlack, double inWhite, double gamma, double outBlack = 0, double outWhite = 1);
/// 4 × 5 colour matrix on fractions, row-major: out = M · (r, g, b, a, 1). Touches alpha.
void colorMatrix(Image& img, const std::array<float, 20>& m);
/// Maps luminance from `dark` (black) to `light` (white); alpha unchanged.
void duotone(Image& img, Color dark, Color light);

}  // namespace morvel::render
