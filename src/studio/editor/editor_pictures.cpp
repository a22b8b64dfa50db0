/*
 * Turns a picture or a canvas's pixels into PNG bytes and writes them in one step. The canvas
 * functions stop before the read-back when the renderer draws no pixels, and an empty encoding is
 * never written.
 */
#include "studio/editor/editor_pictures.h"

#include <cstring>

#include "base/log.h"
#include "platform/storage.h"

namespace morvel::studio {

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
    // An empty encoding counts as no picture, so a caller that gets a value has bytes to write.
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
