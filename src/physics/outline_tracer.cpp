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
#include "physics/outline_simplify.h"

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
        if (w >= 64 && cpuHasAvx2()) {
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
