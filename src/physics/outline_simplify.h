#pragma once
#include <vector>

#include "base/math.h"

namespace morvel::physics {

/// Marching squares cuts every corner of a hard edge diagonally. Where a lone diagonal step
/// joins two perpendicular straight runs, the true corner is where the runs meet: puts it
/// back, so a traced box has square corners (and a flat top) instead of bevels.
void restoreCorners(std::vector<Vec2>& path);

/// Ramer-Douglas-Peucker over a closed path: every dropped point stays within epsilon of the
/// kept outline, and at least 3 points are kept.
std::vector<Vec2> simplifyClosed(const std::vector<Vec2>& path, double epsilon);

#if defined(__x86_64__)
/// The processor runs AVX2 (asked once); the tracer's wide loops need it.
bool cpuHasAvx2();
#endif

}  // namespace morvel::physics
