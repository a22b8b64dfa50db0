#pragma once
#include <cstdint>
#include <vector>

#include "base/math.h"

namespace morvel::physics {

/// How a picture's opaque region is traced.
struct TraceOptions {
    /// A texel is opaque when its alpha is at least this (1 … 255). 128 puts the outline through
    /// the middle of an antialiased edge, where the drawn shape's true border lies.
    int alphaThreshold = 128;
    /// Texels: the largest distance of the simplified outline from the traced border.
    /// 0 keeps every traced point.
    double coarseness = 5;
    /// Texels²: outlines enclosing less are dropped (a lone opaque texel encloses 0.5).
    double minArea = 1;
    /// Also return the borders of holes (a planet's ring gap, a cup handle's eye).
    bool includeHoles = false;
    /// Stop after this many outlines (0: all of them), so asking for the first region found
    /// costs only the rows down to it and its own walk.
    int maxOutlines = 0;
};

/// The outlines of the opaque regions of an alpha mask of width × height bytes whose rows
/// start strideBytes apart. Texel coordinates with (0, 0) at the top-left corner of the
/// picture and y down; texel (i, j) covers [i, i+1] × [j, j+1]. Each outline is closed (the
/// last point is not repeated), has at least 3 points, and winds clockwise on screen (positive
/// shoelace area with y down); holes wind the other way. Texels that touch only at a corner
/// belong together when the four texels there average at least the threshold (always, for a
/// hard 0/255 mask at the default threshold). Outlines come in the order their top rows appear
/// (top first, then left to right). Hard edges keep square corners. Empty or invalid input
/// gives no outline (invalid input with a log line). Single-threaded per call; keeps a scratch
/// buffer of about width × height / 8 bytes per thread between calls.
std::vector<std::vector<Vec2>> traceOutlines(const uint8_t* alpha, int width, int height, int strideBytes,
                                             const TraceOptions& options = {});

/// The same, read straight from an RGBA picture (4 bytes a texel, alpha last) without a copy.
std::vector<std::vector<Vec2>> traceOutlinesRgba(const uint8_t* rgba, int width, int height, int strideBytes,
                                                 const TraceOptions& options = {});

/// The alpha bytes of an RGBA picture (4 bytes a texel, alpha last), packed width × height.
std::vector<uint8_t> alphaChannel(const uint8_t* rgba, int width, int height, int strideBytes);

/// Shoelace area of a closed outline: positive when clockwise on screen (y down).
double signedArea(const std::vector<Vec2>& outline);

}  // namespace morvel::physics
