/*
 * Pure arithmetic for the editor's canvas, preview and photo: each function works from its
 * arguments alone, and the step functions return nothing at a limit so that the caller can tell
 * that no change was made.
 */
#include "studio/editor/canvas/editor_geometry.h"

#include <algorithm>
#include <cmath>

namespace morvel::studio {

Placement placementFor(double px, double py, double pw) {
    Placement p;
    p.x = px / kPreviewPerStage;
    p.y = py / kPreviewPerStage;
    p.size = pw / kPreviewPerStage;
    // The right edge of the object (px + pw / 2) stays inside the play area; a place left of
    // the pan cannot push the zoom past 1.
    const double rightEdge = px + pw / 2;
    // With px = 300 and pw = 200 the edge is 400, so scale is 301.92 / 400 = 0.755 and previewZoom
    // 0.913.
    p.scale = rightEdge > 0 ? std::min(1.0, kPreviewPerStage * 1.02 * kCanvasSide / rightEdge) : 1.0;
    p.previewZoom = std::min(1.0, p.scale * 1.21);
    p.previewY = -0.5 * py * p.previewZoom;
    return p;
}

std::optional<double> smallerPreviewWidth(double pw) {
    // The limit is tested before the step, so a width of 105 still becomes 94.5.
    if (pw <= 100) return std::nullopt;
    return pw * 0.9;
}

std::optional<double> biggerPreviewWidth(double pw) {
    if (pw >= 700) return std::nullopt;
    return pw / 0.9;
}

Vec2 clampPreviewDrag(Vec2 p) { return {std::clamp(p.x, 50.0, 1000.0), std::clamp(p.y, -400.0, 400.0)}; }

std::optional<double> smallerPhotoScale(double scale, double shownWidth) {
    if (shownWidth <= 400) return std::nullopt;
    return scale * 0.9;
}

std::optional<double> biggerPhotoScale(double scale, double shownWidth) {
    if (shownWidth >= 2000) return std::nullopt;
    return scale / 0.9;
}

double zoomedCanvasPosition(double finger, double centre) {
    const double half = kCanvasSide / 2, reach = 222;
    const double t = (finger - (centre - half)) / kCanvasSide;
    // The canvas runs 1.2 times as far as the finger and the other way: a finger 100 right of
    // centre gives 120 left, and the clamp holds from about 154.
    const double mapped = (centre + reach) + t * (-2 * reach);
    return std::clamp(mapped, centre - half, centre + half);
}

Vec2 eyeOffset(Vec2 offset) {
    Vec2 v{0.03 * offset.x, 0.03 * offset.y};
    const double length = std::sqrt(v.x * v.x + v.y * v.y);
    if (length > 6) v = {v.x * 6 / length, v.y * 6 / length};
    return v;
}

}  // namespace morvel::studio
