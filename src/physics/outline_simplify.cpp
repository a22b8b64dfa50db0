#include "physics/outline_simplify.h"

#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace morvel::physics {

namespace {

#if defined(__x86_64__)

/// The span scan of the simplification over points from … to − 1, four at a time as far as
/// whole fours go (the rest is the caller's). Each distance is computed
/// with the very operations of the scalar loop (so the same bits), its three cases blended
/// instead of branched on; each lane keeps its first farthest point and ties between lanes go
/// to the earlier point, as the scalar loop's strict comparison does. Returns where it stopped.
__attribute__((target("avx2"))) int farthestFourAtATime(const Vec2* path, int from, int to, Vec2 a, Vec2 b, int& best,
                                                        double& bestD) {
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    const double inv = len2 > 0 ? 1 / len2 : 0;
    const __m256d ax = _mm256_set1_pd(a.x), ay = _mm256_set1_pd(a.y), bx = _mm256_set1_pd(b.x), by = _mm256_set1_pd(b.y);
    const __m256d vdx = _mm256_set1_pd(dx), vdy = _mm256_set1_pd(dy), vlen2 = _mm256_set1_pd(len2);
    const __m256d vinv = _mm256_set1_pd(inv), zero = _mm256_setzero_pd(), four = _mm256_set1_pd(4);
    __m256d laneBest = _mm256_set1_pd(-1), laneIndex = _mm256_set1_pd(-1);
    // The unpacking below puts points i, i + 2, i + 1, i + 3 in lanes 0 … 3.
    __m256d index = _mm256_set_pd(from + 3, from + 1, from + 2, from);
    int i = from;
    for (; i + 3 < to; i += 4) {
        const __m256d p01 = _mm256_loadu_pd(&path[i].x), p23 = _mm256_loadu_pd(&path[i + 2].x);
        const __m256d x = _mm256_unpacklo_pd(p01, p23), y = _mm256_unpackhi_pd(p01, p23);
        const __m256d px = _mm256_sub_pd(x, ax), py = _mm256_sub_pd(y, ay);
        const __m256d along = _mm256_add_pd(_mm256_mul_pd(px, vdx), _mm256_mul_pd(py, vdy));
        const __m256d nearA = _mm256_add_pd(_mm256_mul_pd(px, px), _mm256_mul_pd(py, py));
        const __m256d qx = _mm256_sub_pd(x, bx), qy = _mm256_sub_pd(y, by);
        const __m256d nearB = _mm256_add_pd(_mm256_mul_pd(qx, qx), _mm256_mul_pd(qy, qy));
        const __m256d across = _mm256_sub_pd(_mm256_mul_pd(px, vdy), _mm256_mul_pd(py, vdx));
        const __m256d beside = _mm256_mul_pd(_mm256_mul_pd(across, across), vinv);
        const __m256d before = _mm256_cmp_pd(along, zero, _CMP_LE_OQ), after = _mm256_cmp_pd(along, vlen2, _CMP_GE_OQ);
        const __m256d d = _mm256_blendv_pd(_mm256_blendv_pd(beside, nearB, after), nearA, before);
        const __m256d farther = _mm256_cmp_pd(d, laneBest, _CMP_GT_OQ);
        laneBest = _mm256_blendv_pd(laneBest, d, farther);
        laneIndex = _mm256_blendv_pd(laneIndex, index, farther);
        index = _mm256_add_pd(index, four);
    }
    double lanes[4], indices[4];
    _mm256_storeu_pd(lanes, laneBest);
    _mm256_storeu_pd(indices, laneIndex);
    for (int k = 0; k < 4; ++k)
        if (lanes[k] > bestD || (lanes[k] == bestD && indices[k] < best)) {
            bestD = lanes[k];
            best = static_cast<int>(indices[k]);
        }
    return i;
}
#endif

}  // namespace

/// Marching squares cuts every corner of a hard edge diagonally. Where a lone diagonal step
/// joins two perpendicular straight runs, the true corner is where the runs meet: put it back,
/// so a traced box has square corners (and a flat top) instead of bevels.
void restoreCorners(std::vector<Vec2>& path) {
    const size_t n = path.size();
    if (n < 6) return;
    // The step from point k to k + 1 is a lone diagonal between perpendicular straight runs;
    // the corner comes out in `at`.
    auto corner = [&](size_t k, Vec2& at) {
        const Vec2& p0 = path[k == 0 ? n - 1 : k - 1];
        const Vec2& p1 = path[k];
        const Vec2& p2 = path[k + 1 == n ? 0 : k + 1];
        const Vec2& p3 = path[k + 2 >= n ? k + 2 - n : k + 2];
        if (p1.x == p2.x || p1.y == p2.y) return false;
        if (p0.y == p1.y && p2.x == p3.x) {
            at = {p2.x, p1.y};
            return true;
        }
        if (p0.x == p1.x && p2.y == p3.y) {
            at = {p1.x, p2.y};
            return true;
        }
        return false;
    };
    Vec2 at;
    // Soft outlines seldom have any: look before copying.
    size_t first = 0;
    while (first < n && !corner(first, at)) ++first;
    if (first == n) return;
    std::vector<Vec2> out;
    out.reserve(n);
    // A corner on the last step also takes the place of the first point.
    const bool lastIsCorner = corner(n - 1, at);
    for (size_t k = lastIsCorner ? 1 : 0; k < n; ++k) {
        if (corner(k, at)) {
            out.push_back(at);
            ++k;
        } else {
            out.push_back(path[k]);
        }
    }
    path.swap(out);
}

/// Ramer-Douglas-Peucker over a closed path: every dropped point stays within epsilon of the
/// kept outline, and at least 3 points are kept.
std::vector<Vec2> simplifyClosed(const std::vector<Vec2>& path, double epsilon) {
    const int n = static_cast<int>(path.size());
    if (epsilon <= 0 || n <= 3) return path;
    // Split at the point farthest from the first: the two halves are open polylines.
    int far = 0;
    double farD = -1;
    for (int i = 1; i < n; ++i) {
        double dx = path[i].x - path[0].x, dy = path[i].y - path[0].y;
        double d = dx * dx + dy * dy;
        if (d > farD) {
            farD = d;
            far = i;
        }
    }
    std::vector<char> keep(n, 0);
    keep[0] = keep[far] = 1;
    struct Span { int from, to; };  // indices into the path; to = n stands for point 0
    std::vector<Span> stack{{0, far}, {far, n}};
    int bestAny = -1;
    double bestAnyD = -1;
    while (!stack.empty()) {
        Span s = stack.back();
        stack.pop_back();
        if (s.to - s.from < 2) continue;
        // Only a span's end can wrap round to the first point.
        const Vec2 a = path[s.from], b = path[s.to % n];
        const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
        const double inv = len2 > 0 ? 1 / len2 : 0;
        int best = -1;
        double bestD = -1;
        int i = s.from + 1;
#if defined(__x86_64__)
        if (s.to - i >= 8 && cpuHasAvx2()) i = farthestFourAtATime(path.data(), i, s.to, a, b, best, bestD);
#endif
        for (; i < s.to; ++i) {
            const double px = path[i].x - a.x, py = path[i].y - a.y;
            const double along = px * dx + py * dy;
            double d;
            if (along <= 0) {
                d = px * px + py * py;
            } else if (along >= len2) {
                const double qx = path[i].x - b.x, qy = path[i].y - b.y;
                d = qx * qx + qy * qy;
            } else {
                const double across = px * dy - py * dx;
                d = across * across * inv;
            }
            if (d > bestD) {
                bestD = d;
                best = i;
            }
        }
        if (bestD > bestAnyD) {
            bestAnyD = bestD;
            bestAny = best;
        }
        if (bestD > epsilon * epsilon) {
            keep[best] = 1;
            stack.push_back({s.from, best});
            stack.push_back({best, s.to});
        }
    }
    std::vector<Vec2> out;
    for (int i = 0; i < n; ++i)
        if (keep[i]) out.push_back(path[i]);
    if (out.size() < 3 && bestAny >= 0) {
        keep[bestAny] = 1;
        out.clear();
        for (int i = 0; i < n; ++i)
            if (keep[i]) out.push_back(path[i]);
    }
    return out;
}

#if defined(__x86_64__)
bool cpuHasAvx2() {
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}
#endif

}  // namespace morvel::physics
