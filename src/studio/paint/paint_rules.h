#pragma once
#include <cstddef>

#include "base/color.h"
#include "base/math.h"
#include "studio/files/editor_colors.h"

namespace morvel::studio {

/// The line brush: one straight line of this many dots from where the finger went down.
inline constexpr int kLineBrushDots = 200;
/// The line brush's dots with a colour of stops or the image, in layer units.
inline constexpr double kLineBrushDisc = 52;
/// Steps a colour of stops takes through its whole run.
inline constexpr int kGradientSteps = 500;

/// How a touch on the canvas turns into painted objects.
enum class PaintWay { LineBrush, SmoothPen, Stamps, Eye };

/// The way brush 1 … 5 paints with `color`.
PaintWay paintWay(const EditorColor& color, int brush);

/// The smooth pen's width for brush 1 … 3 at the canvas zoom on a layer of `resolution` units.
double smoothPenWidth(int brush, double zoom, int resolution);

/// Stamps laid for a move from q to p (1 at the touch's start, `fromStart`).
int stampCount(Vec2 q, Vec2 p, bool fromStart, int resolution);

/// What a stamp shows.
enum class StampLook { EyeWhite, Swatch, Square, Disc, BrushShape };
StampLook stampLook(const EditorColor& color, int brush);

/// A stamp's side in layer units (the eye white's height for "eye").
double stampSide(const EditorColor& color, int brush, double zoom, int resolution);

/// The colour of a run of stops at `step` of its kGradientSteps (the stops in 0 … 255).
Color gradientColor(const EditorColor& color, int step);

/// The colour's own channels as a tint.
Color plainColor(const EditorColor& color);

/// Index of the colour named `name` in editorColorData(), or -1.
int colorIndex(const char* name);

}  // namespace morvel::studio
