/*
 * Reads pictures through SDL_image into tightly packed RGBA rows, top row first, writes them as
 * PNG or JPEG through stb, and reworks pixels in memory. The loaders end in finishLoad, which
 * frees the surface and leaves the output empty on failure. Loaded colours have straight alpha;
 * premultiplying makes them ready for blending on the GPU, and unpremultiplying turns pixels read
 * back into straight alpha again.
 */
#include "render/image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <fstream>

#include <zlib.h>

#include <cstdlib>

namespace {
// PNG rows go through zlib at its fast level: pictures here are large and mostly clear, and
// stb's own deflate at its best level took several times longer for little gain.
unsigned char* zlibCompress(unsigned char* data, int size, int* outSize, int /*quality*/) {
    // compressBound gives the worst case, so the output fits; compress2 then sets packed to the
    // size used. The buffer comes from malloc because stb releases it with free.
    uLongf packed = compressBound(static_cast<uLong>(size));
    auto* out = static_cast<unsigned char*>(std::malloc(packed));
    if (!out || compress2(out, &packed, data, static_cast<uLong>(size), 3) != Z_OK) {
        std::free(out);
        return nullptr;
    }
    *outSize = static_cast<int>(packed);
    return out;
}
}  // namespace
#define STBIW_ZLIB_COMPRESS zlibCompress
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "base/log.h"

namespace morvel::render {

namespace {

uint8_t toByte(float f) { return static_cast<uint8_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); }

/// Copies an SDL surface of any format into `out` as RGBA bytes. Frees nothing.
bool fromSurface(SDL_Surface* src, Image& out, const std::string& name, bool quiet) {
    // ABGR8888 is R, G, B, A in memory on little-endian machines (RGBA32 on any machine).
    SDL_Surface* s = src->format->format == SDL_PIXELFORMAT_RGBA32 ? src
                                                                    : SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
    if (!s) {
        if (!quiet) log("_loadImage", name, "cannot convert:", SDL_GetError());
        return false;
    }
    out.width = s->w;
    out.height = s->h;
    out.rgba.resize(static_cast<size_t>(s->w) * s->h * 4);
    const bool locked = SDL_MUSTLOCK(s) && SDL_LockSurface(s) == 0;
    // Row by row, because a surface's pitch may be wider than its pixels while Image rows have no
    // padding.
    for (int y = 0; y < s->h; ++y)
        std::memcpy(out.rgba.data() + static_cast<size_t>(y) * s->w * 4,
                    static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                    static_cast<size_t>(s->w) * 4);
    if (locked) SDL_UnlockSurface(s);
    if (s != src) SDL_FreeSurface(s);
    return true;
}

bool finishLoad(SDL_Surface* surface, Image& out, const std::string& name, bool quiet = false) {
    out = Image();
    if (!surface) {
        if (!quiet) log("_loadImage", name, "failed:", IMG_GetError());
        return false;
    }
    const bool ok = surface->w > 0 && surface->h > 0 && fromSurface(surface, out, name, quiet);
    SDL_FreeSurface(surface);
    if (!ok) out = Image();
    return ok;
}

// stb reads width × height × 4 bytes without knowing the buffer's length, so a shorter one would
// be read past its end.
bool checkWritable(const std::string& path, const Image& img, const char* what) {
    if (img.empty() || img.rgba.size() != static_cast<size_t>(img.width) * img.height * 4) {
        log(what, path, "empty or malformed picture");
        return false;
    }
    return true;
}

}  // namespace

Image::Image(int w, int h, Color fill) : width(std::max(0, w)), height(std::max(0, h)) {
    rgba.resize(static_cast<size_t>(width) * height * 4);
    const uint8_t px[4] = {toByte(fill.r), toByte(fill.g), toByte(fill.b), toByte(fill.a)};
    for (size_t i = 0; i < rgba.size(); i += 4) std::memcpy(&rgba[i], px, 4);
}

uint8_t Image::alphaAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height || rgba.empty()) return 0;
    return pixel(x, y)[3];
}

bool loadImage(const std::string& path, Image& out) {
    return finishLoad(IMG_Load(path.c_str()), out, path);
}

bool decodeImageQuietly(const std::string& path, Image& out) {
    return finishLoad(IMG_Load(path.c_str()), out, path, true);
}

bool loadImageFromMemory(const void* data, size_t size, Image& out, const std::string& nameForLog) {
    if (!data || size == 0) {
        out = Image();
        log("_loadImage", nameForLog, "failed: no data");
        return false;
    }
    // The bytes are not copied; they only have to last for this call, because decoding happens in
    // it. The 1 makes IMG_Load_RW close the stream, also on failure.
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    return finishLoad(rw ? IMG_Load_RW(rw, 1) : nullptr, out, nameForLog);
}

namespace {
// One filter for every row ("sub") rather than trying all five on each.
const bool kSubFilter = (stbi_write_force_png_filter = 1, true);
}  // namespace

std::string encodePng(const Image& img) {
    std::string out;
    if (img.empty() || !kSubFilter) return out;
    stbi_write_png_to_func([](void* context, void* data, int size) { static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size)); },
                           &out, img.width, img.height, 4, img.rgba.data(), img.width * 4);
    return out;
}

bool savePng(const std::string& path, const Image& img) {
    if (!checkWritable(path, img, "_savePng")) return false;
    if (!stbi_write_png(path.c_str(), img.width, img.height, 4, img.rgba.data(), img.width * 4)) {
        log("_savePng", path, "write failed");
        return false;
    }
    return true;
}

bool saveJpeg(const std::string& path, const Image& img, int quality) {
    if (!checkWritable(path, img, "_saveJpeg")) return false;
    // JPEG has no alpha: stb writes the colours as they are, so clear texels show whatever colour
    // they hold.
    if (!stbi_write_jpg(path.c_str(), img.width, img.height, 4, img.rgba.data(), std::clamp(quality, 1, 100))) {
        log("_saveJpeg", path, "write failed");
        return false;
    }
    return true;
}

std::vector<uint8_t> alphaChannel(const Image& img) {
    std::vector<uint8_t> a(static_cast<size_t>(std::max(0, img.width)) * std::max(0, img.height));
    for (size_t i = 0; i < a.size() && i * 4 + 3 < img.rgba.size(); ++i) a[i] = img.rgba[i * 4 + 3];
    return a;
}

Image cropImage(const Image& img, int x, int y, int w, int h) {
    // Cut to the picture, not padded: in one 100 wide, x = -5 and w = 20 give columns 0 to 14, so
    // the result is 15 wide. No overlap gives an empty picture.
    const int x0 = std::clamp(x, 0, img.width), y0 = std::clamp(y, 0, img.height);
    const int x1 = std::clamp(x + w, 0, img.width), y1 = std::clamp(y + h, 0, img.height);
    Image out;
    if (x1 <= x0 || y1 <= y0) return out;
    out.width = x1 - x0;
    out.height = y1 - y0;
    out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
    for (int row = 0; row < out.height; ++row)
        std::memcpy(out.pixel(0, row), img.pixel(x0, y0 + row), static_cast<size_t>(out.width) * 4);
    return out;
}

// Every picture passes here on its way to the GPU, so the loop is written to vectorise:
// a texel is one 32-bit word (R lowest), red and blue are multiplied side by side in its two
// 16-bit halves, and (x + 128 + ((x + 128) >> 8)) >> 8 is x / 255 rounded for every x up to
// 255 × 255. GCC vectorises only at -O3 unless asked.
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("tree-vectorize")))
#endif
void premultiplyAlphaInto(const uint8_t* rgba, uint8_t* out, size_t bytes) {
    static_assert(std::endian::native == std::endian::little, "a texel word holds red in its low byte");
    const size_t texels = bytes / 4;
    for (size_t i = 0; i < texels; ++i) {
        uint32_t px;
        // The whole texel is read before it is written, so rgba and out may be the same buffer, as
        // in premultiplyAlpha; buffers that overlap at an offset would not work.
        std::memcpy(&px, rgba + i * 4, 4);
        const uint32_t a = px >> 24;
        // Each half peaks at 255 × 255 + 128 = 65153, and the next line adds at most 254, so red
        // stays below 65536 and does not carry into blue.
        uint32_t rb = (px & 0x00FF00FFu) * a + 0x00800080u;
        rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
        // Colour 200 at alpha 128: 25600 + 128 = 25728, plus 25728 >> 8 = 100 gives 25828, and >>
        // 8 gives 100, where the exact value is 100.39.
        uint32_t g = ((px >> 8) & 0xFFu) * a + 0x80u;
        g = ((g + (g >> 8)) >> 8) & 0xFFu;
        const uint32_t premultiplied = (a << 24) | (g << 8) | rb;
        std::memcpy(out + i * 4, &premultiplied, 4);
    }
}

void premultiplyAlpha(Image& img) { premultiplyAlphaInto(img.rgba.data(), img.rgba.data(), img.rgba.size()); }

void unpremultiplyAlpha(Image& img) {
    // Some precision is gone for good: 200 at alpha 128 was stored as 100 and comes back as (25500
    // + 64) / 128 = 199. A colour above its alpha, such as 200 at 100, would give 510, hence the
    // cap at 255. Alpha 0 gives black without dividing.
    for (size_t i = 0; i + 3 < img.rgba.size(); i += 4) {
        const unsigned a = img.rgba[i + 3];
        if (a == 255) continue;
        for (int c = 0; c < 3; ++c)
            img.rgba[i + c] = a == 0 ? 0 : static_cast<uint8_t>(std::min(255u, (img.rgba[i + c] * 255 + a / 2) / a));
    }
}

void flipRows(Image& img) {
    const size_t row = static_cast<size_t>(img.width) * 4;
    std::vector<uint8_t> tmp(row);
    // With an odd height the middle row stays: 3 rows swap only 0 and 2.
    for (int y = 0; y < img.height / 2; ++y) {
        uint8_t* a = img.rgba.data() + y * row;
        uint8_t* b = img.rgba.data() + (img.height - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

bool imageFileSize(const std::string& path, int& width, int& height) {
    width = height = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    unsigned char head[24] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // A PNG starts with 8 signature bytes, then the header chunk's length and name, with the width
    // at byte 16 and the height at 20, so 24 bytes are enough and no pixels are decoded. A file
    // shorter than that goes to the decoder below.
    if (in.gcount() == sizeof head && std::memcmp(head, kPng, 8) == 0 && std::memcmp(head + 12, "IHDR", 4) == 0) {
        // Most significant byte first: 00 00 02 80 is 640. A value with the top bit set turns
        // negative and is refused below.
        auto be32 = [&](int at) {
            return static_cast<int>((uint32_t{head[at]} << 24) | (uint32_t{head[at + 1]} << 16) |
                                    (uint32_t{head[at + 2]} << 8) | uint32_t{head[at + 3]});
        };
        width = be32(16), height = be32(20);
        return width > 0 && height > 0;
    }
    // Not a PNG (a camera's JPEG in the documents folder): decode it quietly.
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) return false;
    width = s->w, height = s->h;
    SDL_FreeSurface(s);
    return true;
}

}  // namespace morvel::render
