#include "studio/editor/editor_pictures.h"

#include <zlib.h>

#include <cstring>

#include "base/log.h"
#include "platform/storage.h"

namespace morvel::studio {

namespace {

void putBigEndian(std::string& out, uint32_t v) {
    const char b[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
    out.append(b, 4);
}

void putChunk(std::string& out, const char* type, const std::string& data) {
    putBigEndian(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.append(type, 4);
    out += data;
    const auto* p = reinterpret_cast<const Bytef*>(out.data() + start);
    putBigEndian(out, static_cast<uint32_t>(crc32(0, p, static_cast<uInt>(out.size() - start))));
}

}  // namespace

// The layers are large and mostly clear: each row takes the "sub" filter and zlib's fast
// level, several times quicker than a general encoder trying every filter at its best level.
std::string encodePng(const render::Image& img) {
    std::string out;
    if (img.empty()) return out;
    const size_t stride = static_cast<size_t>(img.width) * 4;
    std::string filtered(static_cast<size_t>(img.height) * (stride + 1), '\0');
    for (int y = 0; y < img.height; ++y) {
        const uint8_t* row = img.rgba.data() + static_cast<size_t>(y) * stride;
        char* dst = filtered.data() + static_cast<size_t>(y) * (stride + 1);
        dst[0] = 1;
        std::memcpy(dst + 1, row, 4);
        for (size_t i = 4; i < stride; ++i) dst[1 + i] = static_cast<char>(row[i] - row[i - 4]);
    }
    uLongf packedSize = compressBound(static_cast<uLong>(filtered.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(filtered.data()),
                  static_cast<uLong>(filtered.size()), 3) != Z_OK)
        return out;
    packed.resize(packedSize);
    out = "\x89PNG\r\n\x1a\n";
    std::string header;
    putBigEndian(header, static_cast<uint32_t>(img.width));
    putBigEndian(header, static_cast<uint32_t>(img.height));
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no interlace
    putChunk(out, "IHDR", header);
    putChunk(out, "IDAT", packed);
    putChunk(out, "IEND", "");
    return out;
}

bool writePngAtomic(const std::string& path, const render::Image& img) {
    const std::string bytes = encodePng(img);
    if (bytes.empty()) {
        log("editor: no picture to write to", path);
        return false;
    }
    std::string why;
    if (!platform::Storage::writeFileAtomic(path, bytes, &why)) {
        log("editor: cannot write", path, why);
        return false;
    }
    return true;
}

std::optional<std::string> canvasPng(render::Renderer* renderer, scene::CanvasNode& canvas) {
    if (!renderer || !renderer->drawsPixels()) return std::nullopt;
    render::Image img;
    if (!canvas.readBack(*renderer, img)) return std::nullopt;
    std::string bytes = encodePng(img);
    if (bytes.empty()) return std::nullopt;
    return bytes;
}

bool saveAsPicture(render::Renderer* renderer, scene::CanvasNode& canvas, const std::string& path) {
    if (!renderer || !renderer->drawsPixels()) return false;
    render::Image img;
    if (!canvas.readBack(*renderer, img)) return false;
    return writePngAtomic(path, img);
}

}  // namespace morvel::studio
