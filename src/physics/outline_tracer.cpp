#include "physics/outline_tracer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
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

static_assert(std::endian::native == std::endian::little, "bit rows are read as little-endian bytes");

/// The alpha bytes, Step bytes apart in a row.
template <int Step>
class Alpha {
public:
    Alpha(const uint8_t* alpha, int width, int height, int stride, int threshold)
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

private:
    const uint8_t* alpha_;
    int w_, h_, stride_, threshold_;
};

/// Which samples are opaque, as bits: sample rows -1 … h, bit x + 1 of a row for sample x, so
/// the transparent ring round the picture is stored too and the walk needs no bounds checks.
/// The words live on between traces: fresh pages for a 2048² picture cost more than tracing.
class Bits {
public:
    template <int Step>
    explicit Bits(const Alpha<Step>& alpha)
        : h_(alpha.height()), perRow_((alpha.width() + 2 + 63) / 64 + 1), words_(scratch()) {
        words_.resize(static_cast<size_t>(h_ + 2) * perRow_);
        std::fill_n(rowWords(-1), perRow_, 0);
        std::fill_n(rowWords(h_), perRow_, 0);
        for (int y = 0; y < h_; ++y) fillRow(alpha, y);
    }

    const uint64_t* row(int y) const { return words_.data() + static_cast<size_t>(y + 1) * perRow_; }
    int wordsPerRow() const { return perRow_; }

    /// Reads sample pairs; holds the plain pointers so a hot loop keeps them in registers.
    class Reader {
    public:
        explicit Reader(const Bits& bits)
            : base_(reinterpret_cast<const uint8_t*>(bits.words_.data())), rowBytes_(size_t(bits.perRow_) * 8) {}
        /// Samples x and x + 1 of row y as bits 0 and 1 (x = -1 … w - 1, y = -1 … h).
        unsigned pair(int x, int y) const {
            const unsigned b = static_cast<unsigned>(x + 1);
            uint64_t v;
            // The spare word at the end of each row covers the eight bytes read.
            std::memcpy(&v, base_ + size_t(y + 1) * rowBytes_ + (b >> 3), sizeof v);
            return static_cast<unsigned>(v >> (b & 7)) & 3;
        }

    private:
        const uint8_t* base_;
        size_t rowBytes_;
    };

    bool on(int x, int y) const { return Reader(*this).pair(x, y) & 1; }

private:
    static std::vector<uint64_t>& scratch() {
        thread_local std::vector<uint64_t> words;
        return words;
    }
    uint64_t* rowWords(int y) { return words_.data() + static_cast<size_t>(y + 1) * perRow_; }

    template <int Step>
    void fillRow(const Alpha<Step>& alpha, int y) {
        uint64_t* out = rowWords(y);
        std::fill_n(out, perRow_, 0);
        const uint8_t* in = alpha.row(y);
        const int w = alpha.width(), t = alpha.threshold();
        int x = 0;
#if defined(__SSE2__)
        if constexpr (Step == 1) {
            // Sixteen texels a compare; 64 make a word, stored one bit along for the ring.
            const __m128i tv = _mm_set1_epi8(static_cast<char>(t));
            auto bits16 = [&](int at) {
                __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + at));
                return uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(v, tv), v))) & 0xFFFF);
            };
            for (; x + 64 <= w; x += 64) {
                uint64_t bits = bits16(x) | bits16(x + 16) << 16 | bits16(x + 32) << 32 | bits16(x + 48) << 48;
                out[x >> 6] |= bits << 1;
                out[(x >> 6) + 1] |= bits >> 63;
            }
            for (; x + 16 <= w; x += 16) {
                const uint64_t bits = bits16(x);
                const int at = (x + 1) & 63;
                out[(x + 1) >> 6] |= bits << at;
                if (at > 48) out[((x + 1) >> 6) + 1] |= bits >> (64 - at);
            }
        }
#endif
        for (; x < w; ++x)
            if (in[static_cast<size_t>(x) * Step] >= t) out[(x + 1) >> 6] |= uint64_t(1) << ((x + 1) & 63);
    }

    int h_, perRow_;
    std::vector<uint64_t>& words_;
};

/// One bit per horizontal link: row y, link l between samples l - 1 and l (l = 0 … w).
/// Kept between traces like Bits; only the words a trace touched are cleared after it.
class LinkBits {
public:
    LinkBits(int width, int height) : perRow_(width + 1), words_(scratch()) {
        size_t need = (static_cast<size_t>(perRow_) * height + 63) / 64;
        if (words_.size() < need) words_.assign(need, 0);
    }
    ~LinkBits() {
        for (size_t i : touched_) words_[i] = 0;
    }
    LinkBits(const LinkBits&) = delete;
    LinkBits& operator=(const LinkBits&) = delete;
    bool test(int y, int l) const {
        size_t i = static_cast<size_t>(y) * perRow_ + l;
        return (words_[i >> 6] >> (i & 63)) & 1;
    }
    /// Sets the bit when `on`; otherwise does nothing (lets the caller skip a branch).
    void set(int y, int l, bool on = true) {
        size_t i = static_cast<size_t>(y) * perRow_ + l;
        uint64_t& word = words_[i >> 6];
        if (word == 0 && on) touched_.push_back(i >> 6);
        word |= uint64_t(on) << (i & 63);
    }

private:
    static std::vector<uint64_t>& scratch() {
        thread_local std::vector<uint64_t> words;
        return words;
    }
    int perRow_;
    std::vector<uint64_t>& words_;
    std::vector<size_t> touched_;
};

/// Calls found(l) for every link l in row y (0 … h - 1) where opacity changes, left to right.
template <typename F>
void scanRow(const Bits& bits, int y, F&& found) {
    const uint64_t* row = bits.row(y);
    uint64_t carry = 0;
    for (int k = 0; k < bits.wordsPerRow(); ++k) {
        const uint64_t word = row[k];
        // Bit j differs from bit j - 1: the link between samples j - 2 and j - 1.
        uint64_t changes = word ^ (word << 1 | carry);
        carry = word >> 63;
        while (changes) {
            found(k * 64 + __builtin_ctzll(changes) - 1);
            changes &= changes - 1;
        }
    }
}

// Corner c of a cell: 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left. Edge e runs
// from corner e to corner (e + 1) % 4.
constexpr int kDx[4] = {0, 1, 1, 0};
constexpr int kDy[4] = {0, 0, 1, 1};
constexpr int8_t kNoCrossing = -1;
constexpr int8_t kSaddle = 4;

/// 1 / d for d = -255 … 255 at [d + 255] (0 is never asked for: a crossing has two sides).
const std::array<double, 511> kInverse = [] {
    std::array<double, 511> table{};
    for (int d = -255; d <= 255; ++d) table[d + 255] = d == 0 ? 0 : 1.0 / d;
    return table;
}();

/// A cell's case as the walk reads it: bits 0, 1 the top pair, bits 2, 3 the bottom pair (left
/// first). In corner order (bit c for corner c) that is:
constexpr int cornerCase(int pairs) {
    return (pairs & 1) | (pairs & 2) | ((pairs >> 3) & 1) << 2 | ((pairs >> 2) & 1) << 3;
}

/// kExit[pairs][entry]: the edge by which a contour that came in through `entry` leaves.
constexpr std::array<std::array<int8_t, 4>, 16> kExit = [] {
    std::array<std::array<int8_t, 4>, 16> table{};
    for (int pairs = 0; pairs < 16; ++pairs)
        for (int entry = 0; entry < 4; ++entry) {
            const int code = cornerCase(pairs);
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
            table[pairs][entry] = exit;
        }
    return table;
}();

/// Follows one contour from the crossing on row y, link l, marking the horizontal links it
/// passes. Returns false (and a partial path) only if the walk fails to close.
template <int Step>
bool followContour(const Alpha<Step>& alpha, const Bits& bits, int y, int l, LinkBits& visited,
                   std::vector<Vec2>& path) {
    const int threshold = alpha.threshold();
    const double iso = threshold - 0.5;
    const int w = alpha.width(), h = alpha.height();
    const int startX = l - 1, startY = y;
    int cx = startX, cy = startY;
    int entry = kTop;
    const size_t limit = 4 * (static_cast<size_t>(w) + 2) * (static_cast<size_t>(h) + 2);
    const Bits::Reader reader(bits);
    for (size_t steps = 0; steps < limit; ++steps) {
        const unsigned pairs = reader.pair(cx, cy) | reader.pair(cx, cy + 1) << 2;
        int exit = kExit[pairs][entry];
        if (exit == kSaddle) {
            // The cell's centre decides: an opaque centre joins the opaque corners (diagonal
            // neighbours are one region), cutting off the transparent ones, and vice versa.
            int sum = 0;
            for (int c = 0; c < 4; ++c) sum += alpha.at(cx + kDx[c], cy + kDy[c]);
            const bool centreIn = sum >= 4 * threshold - 2;
            const bool entryCornerIn = (cornerCase(int(pairs)) >> entry) & 1;
            const int cut = (entryCornerIn != centreIn) ? entry : (entry + 1) % 4;
            exit = (cut == entry) ? (entry + 3) % 4 : cut;
        }
        if (exit < 0) return false;
        // Where on the exit edge: off the walk's critical path, so the alpha reads may check bounds.
        const int c0 = exit, c1 = (exit + 1) % 4;
        const int a0 = alpha.at(cx + kDx[c0], cy + kDy[c0]), a1 = alpha.at(cx + kDx[c1], cy + kDy[c1]);
        const double t = (iso - a0) * kInverse[a1 - a0 + 255];
        const double x0 = cx + kDx[c0] + 0.5, y0 = cy + kDy[c0] + 0.5;
        path.push_back({x0 + t * (kDx[c1] - kDx[c0]), y0 + t * (kDy[c1] - kDy[c0])});
        // Leaving by the top or the bottom passes a horizontal link: mark it. Written without
        // branches: which way a contour turns is a coin toss for the processor's predictor.
        const bool horizontal = (exit & 1) == 0;
        visited.set(std::clamp(cy + (exit >> 1), 0, h - 1), cx + 1, horizontal);
        cx += (exit == kRight) - (exit == kLeft);
        cy += (exit == kBottom) - (exit == kTop);
        entry = (exit + 2) & 3;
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
    std::vector<Vec2> out;
    out.reserve(n);
    Vec2 at;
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
    struct Span { int from, to; };  // indices into the path, to may exceed n (wraps)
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
        for (int i = s.from + 1; i < s.to; ++i) {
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
    Alpha<Step> mask(alpha, width, height, stride, threshold);
    Bits bits(mask);
    LinkBits visited(width, height);
    std::vector<Vec2> path;
    bool failed = false;
    for (int y = 0; y < height; ++y) {
        scanRow(bits, y, [&](int l) {
            if (visited.test(y, l)) return;
            bool outer = bits.on(l, y);
            path.clear();
            if (!followContour(mask, bits, y, l, visited, path)) {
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
    double twice = 0;
    const size_t n = outline.size();
    for (size_t i = 0; i < n; ++i) {
        const Vec2& a = outline[i];
        const Vec2& b = outline[(i + 1) % n];
        twice += a.x * b.y - b.x * a.y;
    }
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
