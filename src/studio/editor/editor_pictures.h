#pragma once
#include <optional>
#include <string>

#include "render/image.h"
#include "render/renderer.h"
#include "scene/canvas_node.h"

namespace morvel::studio {

using render::encodePng;

/// Writes the picture to `path` as a PNG, whole and atomically; false (logged) on failure.
bool writePngAtomic(const std::string& path, const render::Image& img);

/// What the canvas shows as PNG bytes; nothing without pixels (the null renderer).
std::optional<std::string> canvasPng(render::Renderer* renderer, scene::CanvasNode& canvas);

/// Writes what the canvas shows, one pixel per raster pixel, as a PNG at `path`, whole and
/// atomically. False without pixels (the null renderer: nothing is written) or on a failed
/// write (logged).
bool saveAsPicture(render::Renderer* renderer, scene::CanvasNode& canvas, const std::string& path);

}  // namespace morvel::studio
