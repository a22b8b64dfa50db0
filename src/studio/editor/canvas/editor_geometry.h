#pragma once
#include <optional>

#include "base/math.h"

namespace morvel::studio {

/// The canvas's side in content units; it stands centred on the screen.
constexpr double kCanvasSide = 370;
/// One stage unit is this many units of the position preview.
constexpr double kPreviewPerStage = 0.8;

/// Where the object stands and how the level is zoomed, from the preview picture's place
/// (px, py) and width pw in preview units.
struct Placement {
    double x = 0, y = 0, size = 0;  ///< the record's, in stage units
    double scale = 1;               ///< the level's zoom: the object's right edge stays on screen
    double previewZoom = 1;         ///< the preview group's scale
    double previewY = 0;            ///< the preview group's y, centring the object's height
};

/// The placement rule.
Placement placementFor(double px, double py, double pw);

/// The preview picture's width after `posSmaller`; nothing once it is 100 units or less.
std::optional<double> smallerPreviewWidth(double pw);
/// After `posBigger`; nothing once it is 700 units or more.
std::optional<double> biggerPreviewWidth(double pw);
/// A dragged preview picture's place, kept to x 50 … 1000 and y −400 … 400.
Vec2 clampPreviewDrag(Vec2 p);

/// The reference photo's scale after `imageSmaller` (shown wider than 400) or `imageBigger`
/// (narrower than 2000); nothing when it stays.
std::optional<double> smallerPhotoScale(double scale, double shownWidth);
std::optional<double> biggerPhotoScale(double scale, double shownWidth);

/// The zoomed canvas's centre on one axis for a finger at `finger`: the canvas runs against
/// the finger (its edge under the finger's edge), kept within a canvas half-side of `centre`.
double zoomedCanvasPosition(double finger, double centre);

/// Where the eyes look for a finger at `offset` from the eye layer's centre (layer units):
/// 3 % of the way, at most 6 units.
Vec2 eyeOffset(Vec2 offset);

}  // namespace morvel::studio
