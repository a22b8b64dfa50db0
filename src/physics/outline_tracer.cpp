#include "physics/outline_tracer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "base/log.h"

namespace morvel::physics {

namespace {

// The mask is sampled at texel centres, (x + 0.5, y + 0.5), with a ring of transparent samples
// around it, and contoured by marching squares: cell (cx, cy) has the corners (cx, cy),
// (cx + 1, cy), (cx + 1, cy + 1), (cx, cy + 1). A crossing on the link between two samples
// sits where the alpha, interpolated between them, passes the threshold, so soft antialiased
// edges give sub-texel outlines; a hard 0/255 edge lands exactly on the texel border.
enum Edge { kTop = 0, kRight = 1, kBottom = 2, kLeft = 3 };

/// The alpha bytes of a picture, Step bytes apart in a row, and the opacity threshold.
template <int Step>
class Mask {
public:
    Mask(const uint8_t* alpha, int width, int height, int stride, int threshold)
        : alpha_(alpha), w_(width), h_(height), stride_(stride), threshold_(threshold) {}

    int width() const { return w_; }
    int height() const { return h_; }
    int threshold() const { return threshold_; }
    const uint8_t* row(int y) const { return alpha_ + static_cast<size_t>(y) * stride_; }

    /// 0 outside the picture.
    int at(int x, int y) const {
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return 0;
        return row(y)[static_cast<size_t>(x) * Step];
    }
    bool on(int x, int y) const { return at(x, y) >= threshold_; }

private:
    const uint8_t* alpha_;
    int w_, h_, stride_, threshold_;
};

/// One bit per horizontal link: row y, link l between samples l - 1 and l (l = 0 … w).
/// The words live on between traces: handing a fresh half megabyte back and forth with the
/// system on every trace costs more than the tracing. Only the span of words a trace touched
/// is cleared after it.
class LinkBits {
public:
    LinkBits(int width, int height) : perRow_(width + 1), words_(scratch()) {
        size_t need = (static_cast<size_t>(perRow_) * height + 63) / 64;
        if (words_.size() < need) words_.assign(need, 0);
    }
    ~LinkBits() {
        if (low_ <= high_) std::fill(words_.begin() + long(low_), words_.begin() + long(high_) + 1, 0);
    }
    LinkBits(const LinkBits&) = delete;
    LinkBits& operator=(const LinkBits&) = delete;
    bool test(int y, int l) const {
        size_t i = static_cast<size_t>(y) * perRow_ + l;
        return (words_[i >> 6] >> (i & 63)) & 1;
    }
    void set(int y, int l) {
        size_t i = static_cast<size_t>(y) * perRow_ + l;
        low_ = std::min(low_, i >> 6);
        high_ = std::max(high_, i >> 6);
        words_[i >> 6] |= uint64_t(1) << (i & 63);
    }

private:
    static std::vector<uint64_t>& scratch() {
        thread_local std::vector<uint64_t> words;
        return words;
    }
    int perRow_;
    std::vector<uint64_t>& words_;
    size_t low_ = SIZE_MAX, high_ = 0;
};

#if defined(__x86_64__)
bool haveAvx2() {
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}

/// Bit i of word k: texel 64 k + i of the row is opaque, for the row's first 64 · words
/// texels, 32 texels an instruction.
__attribute__((target("avx2"))) void opaqueWords(const uint8_t* row, int words, uint8_t threshold, uint64_t* out) {
    const __m256i tv = _mm256_set1_epi8(static_cast<char>(threshold));
    for (int k = 0; k < words; ++k) {
        const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + 64 * k));
        const __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + 64 * k + 32));
        const uint32_t loBits = uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_max_epu8(lo, tv), lo)));
        const uint32_t hiBits = uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_max_epu8(hi, tv), hi)));
        out[k] = uint64_t(loBits) | uint64_t(hiBits) << 32;
    }
}
#endif

/// Calls found(l) for every link l in row y where opacity changes, left to right.
template <int Step, typename F>
void scanRow(const Mask<Step>& mask, int y, F&& found) {
    const uint8_t* row = mask.row(y);
    const int w = mask.width();
    const int t = mask.threshold();
    bool prev = false;
    int x = 0;
#if defined(__SSE2__)
    if constexpr (Step == 1) {
        // 64 texels a round as a bit mask (bit i: texel x + i is opaque); opacity changes are
        // where a bit differs from the one before it.
        const __m128i tv = _mm_set1_epi8(static_cast<char>(t));
        auto bits16 = [&](int at) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + at));
            return uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(v, tv), v))) & 0xFFFF);
        };
        auto report = [&](uint64_t bits, int lastBit) {
            const uint64_t lanes = lastBit == 63 ? ~uint64_t(0) : (uint64_t(1) << (lastBit + 1)) - 1;
            uint64_t changes = (bits ^ (bits << 1 | uint64_t(prev))) & lanes;
            prev = (bits >> lastBit) & 1;
            while (changes) {
                found(x + __builtin_ctzll(changes));
                changes &= changes - 1;
            }
        };
#if defined(__x86_64__)
        if (w >= 64 && haveAvx2()) {
            thread_local std::vector<uint64_t> words;
            words.resize(static_cast<size_t>(w / 64));
            opaqueWords(row, w / 64, static_cast<uint8_t>(t), words.data());
            for (uint64_t bits : words) {
                report(bits, 63);
                x += 64;
            }
        }
#endif
        for (; x + 64 <= w; x += 64) report(bits16(x) | bits16(x + 16) << 16 | bits16(x + 32) << 32 | bits16(x + 48) << 48, 63);
        for (; x + 16 <= w; x += 16) report(bits16(x), 15);
    }
#endif
    for (; x < w; ++x) {
        bool cur = row[static_cast<size_t>(x) * Step] >= t;
        if (cur != prev) {
            found(x);
            prev = cur;
        }
    }
    if (prev) found(w);
}

// Corner c of a cell: 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left. Edge e runs
// from corner e to corner (e + 1) % 4. A cell's case has bit c set when corner c is opaque.
constexpr int kDx[4] = {0, 1, 1, 0};
constexpr int kDy[4] = {0, 0, 1, 1};
constexpr int8_t kNoCrossing = -1;
constexpr int8_t kSaddle = 4;

/// kExit[case][entry]: the edge by which a contour that came in through `entry` leaves.
constexpr std::array<std::array<int8_t, 4>, 16> kExit = [] {
    std::array<std::array<int8_t, 4>, 16> table{};
    for (int code = 0; code < 16; ++code)
        for (int entry = 0; entry < 4; ++entry) {
            auto crosses = [&](int e) { return ((code >> e) & 1) != ((code >> ((e + 1) % 4)) & 1); };
            int8_t exit = kNoCrossing;
            if (crosses(entry)) {
                if (code == 5 || code == 10) {
                    exit = kSaddle;
                } else {
                    for (int e = 0; e < 4; ++e)
                        if (e != entry && crosses(e)) exit = int8_t(e);
                }
            }
            table[code][entry] = exit;
        }
    return table;
}();

/// Follows one contour from the crossing on row y, link l, marking the horizontal links it
/// passes. Returns false (and a partial path) only if the walk fails to close.
template <int Step>
bool followContour(const Mask<Step>& mask, int y, int l, LinkBits& visited, std::vector<Vec2>& path) {
    const int threshold = mask.threshold();
    const double iso = threshold - 0.5;
    const int w = mask.width(), h = mask.height();
    const int startX = l - 1, startY = y;
    int cx = startX, cy = startY;
    int entry = kTop;
    const size_t limit = 4 * (static_cast<size_t>(w) + 2) * (static_cast<size_t>(h) + 2);
    for (size_t steps = 0; steps < limit; ++steps) {
        int a[4];
        if (static_cast<unsigned>(cx) < static_cast<unsigned>(w - 1) &&
            static_cast<unsigned>(cy) < static_cast<unsigned>(h - 1)) {
            // Inside the picture (nearly every step): no bounds to check.
            const uint8_t* top = mask.row(cy) + static_cast<size_t>(cx) * Step;
            const uint8_t* bottom = mask.row(cy + 1) + static_cast<size_t>(cx) * Step;
            a[0] = top[0];
            a[1] = top[Step];
            a[2] = bottom[Step];
            a[3] = bottom[0];
        } else {
            // The ring of samples round the picture is transparent.
            for (int c = 0; c < 4; ++c) a[c] = mask.at(cx + kDx[c], cy + kDy[c]);
        }
        const int code = (a[0] >= threshold) | (a[1] >= threshold) << 1 | (a[2] >= threshold) << 2 |
                         (a[3] >= threshold) << 3;
        int exit = kExit[code][entry];
        if (exit == kSaddle) {
            // The cell's centre decides: an opaque centre joins the opaque corners (diagonal
            // neighbours are one region), cutting off the transparent ones, and vice versa.
            bool centreIn = a[0] + a[1] + a[2] + a[3] >= 4 * threshold - 2;
            bool entryCornerIn = (code >> entry) & 1;
            int cut = (entryCornerIn != centreIn) ? entry : (entry + 1) % 4;
            exit = (cut == entry) ? (entry + 3) % 4 : cut;
        }
        if (exit < 0) return false;
        // The crossing on the exit edge, from its first corner (exit) towards its second
        // (exit + 1): the corner's place plus t along the edge, written out per edge so the
        // samples stay in registers (t · ±1 and t · 0 are exact, so these are the same sums).
        auto along = [&](int c0, int c1) { return (iso - a[c0]) / double(a[c1] - a[c0]); };
        switch (exit) {
            case kTop:
                path.push_back({double(cx) + 0.5 + along(0, 1), double(cy) + 0.5});
                visited.set(cy, cx + 1);
                --cy;
                entry = kBottom;
                break;
            case kRight:
                path.push_back({double(cx + 1) + 0.5, double(cy) + 0.5 + along(1, 2)});
                ++cx;
                entry = kLeft;
                break;
            case kBottom:
                path.push_back({double(cx + 1) + 0.5 - along(2, 3), double(cy + 1) + 0.5});
                visited.set(cy + 1, cx + 1);
                ++cy;
                entry = kTop;
                break;
            default:
                path.push_back({double(cx) + 0.5, double(cy + 1) + 0.5 - along(3, 0)});
                --cx;
                entry = kRight;
                break;
        }
        if (cx == startX && cy == startY && entry == kTop) return true;
    }
    return false;
}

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

#if defined(__x86_64__)

/// The span scan of the simplification for points from … to − 1 (to − from a multiple of four
/// is not needed: the rest is left to the caller), four at a time. Each distance is computed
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
        if (s.to - i >= 8 && haveAvx2()) i = farthestFourAtATime(path.data(), i, s.to, a, b, best, bestD);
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

template <int Step>
std::vector<std::vector<Vec2>> trace(const uint8_t* alpha, int width, int height, int stride,
                                     const TraceOptions& options) {
    std::vector<std::vector<Vec2>> result;
    if (!alpha || width <= 0 || height <= 0 || stride < width * Step) {
        log("_traceOutlines", "bad mask", width, height, stride);
        return result;
    }
    int threshold = static_cast<int>(cut(options.alphaThreshold, 1, 255));
    Mask<Step> mask(alpha, width, height, stride, threshold);
    LinkBits visited(width, height);
    // Reused between traces like the link bits: a long walk's path is a large allocation.
    thread_local std::vector<Vec2> scratchPath;
    std::vector<Vec2>& path = scratchPath;
    bool failed = false;
    const size_t wanted = options.maxOutlines > 0 ? static_cast<size_t>(options.maxOutlines) : SIZE_MAX;
    for (int y = 0; y < height && result.size() < wanted; ++y) {
        scanRow(mask, y, [&](int l) {
            if (result.size() >= wanted || visited.test(y, l)) return;
            bool outer = mask.on(l, y);
            path.clear();
            if (!followContour(mask, y, l, visited, path)) {
                failed = true;
                return;
            }
            if (!outer && !options.includeHoles) return;
            restoreCorners(path);
            double area = signedArea(path);
            if (std::fabs(area) < options.minArea || path.size() < 3) return;
            // The walk runs anticlockwise on screen round a region and clockwise round a hole.
            bool clockwise = area > 0;
            if (clockwise != outer) std::reverse(path.begin(), path.end());
            result.push_back(simplifyClosed(path, options.coarseness));
        });
    }
    if (failed) log("_traceOutlines", "an outline did not close", width, height);
    return result;
}

}  // namespace

double signedArea(const std::vector<Vec2>& outline) {
    const size_t n = outline.size();
    if (n < 3) return 0;
    double twice = outline[n - 1].x * outline[0].y - outline[0].x * outline[n - 1].y;
    for (size_t i = 0; i + 1 < n; ++i) twice += outline[i].x * outline[i + 1].y - outline[i + 1].x * outline[i].y;
    return twice / 2;
}

std::vector<std::vector<Vec2>> traceOutlines(const uint8_t* alpha, int width, int height, int strideBytes,
                                             const TraceOptions& options) {
    return trace<1>(alpha, width, height, strideBytes, options);
}

std::vector<std::vector<Vec2>> traceOutlinesRgba(const uint8_t* rgba, int width, int height, int strideBytes,
                                                 const TraceOptions& options) {
    if (!rgba) {
        log("_traceOutlines", "bad mask", width, height, strideBytes);
        return {};
    }
    return trace<4>(rgba + 3, width, height, strideBytes, options);
}

std::vector<uint8_t> alphaChannel(const uint8_t* rgba, int width, int height, int strideBytes) {
    std::vector<uint8_t> out;
    if (!rgba || width <= 0 || height <= 0 || strideBytes < width * 4) {
        log("_alphaChannel", "bad picture", width, height, strideBytes);
        return out;
    }
    out.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = rgba + static_cast<size_t>(y) * strideBytes;
        uint8_t* dst = out.data() + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) dst[x] = row[x * 4 + 3];
    }
    return out;
}

}  // namespace morvel::physics
