#pragma once
#include <functional>
#include <vector>

#include "studio/outline/alpha_canvas.h"
#include "studio/outline/outline_extraction.h"

namespace morvel::studio {

/// The side of the working picture the passes erase from and trace, whatever the source's.
constexpr int kWorkingSide = 1000;
/// The stroke band round erased shapes, and how much wider each retry makes it.
constexpr double kEraseBand = 20;
constexpr double kEraseBandRetry = 5;
/// Passes after which any further region counts as too many shapes.
constexpr int kMostPasses = 40;
/// A shape whose Manhattan path is shorter than this is dropped.
constexpr double kSmallestPath = 50;

/// A flat outline x1, y1, x2, y2 … (pixels or frame units, as the caller says).
using FlatOutline = std::vector<double>;
/// Traces one connected region of the working picture (texels, top-left origin); empty when
/// it holds none.
using RegionTracer = std::function<FlatOutline(const AlphaCanvas&)>;

/// The first region of a mask by the project's tracer at a coarseness of 5 texels: alpha
/// bytes (`stepBytes` 1) or an RGBA picture (`stepBytes` 4, `pixels` at its first texel).
FlatOutline firstRegion(const uint8_t* pixels, int width, int height, int strideBytes, int stepBytes);

/// From a picture's first trace (`first`, pixels of a `sourceSize` square; empty when it held
/// nothing) and its working picture (the same picture stretched to kWorkingSide), erases and
/// retraces until the regions run out: the shape list with whole numbers, small shapes
/// dropped. Nothing when `first` is empty. `onTooManyShapes` runs at most once.
std::optional<TracedShapes> traceShapeList(const FlatOutline& first, int sourceSize, const AlphaCanvas& working,
                                           const RegionTracer& tracer, const std::function<void()>& onTooManyShapes);

/// Pixels of an S × S picture into the 1000-unit frame centred on it.
FlatOutline toOutlineFrame(const FlatOutline& pixels, int sourceSize);

}  // namespace morvel::studio
