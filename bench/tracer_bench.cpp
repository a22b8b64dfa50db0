// Tracing speed on picture-sized masks: our tracer against OpenCV's border following plus
// polygon approximation on the same masks (when OpenCV is there), one thread each. Also the
// world's step on a strip-sized scene. Prints a comparison table after Google Benchmark's own.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "physics/outline_tracer.h"
#include "physics/world.h"

#ifdef MORVEL_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

using namespace morvel;
using namespace morvel::physics;

namespace {

/// A named test mask of size × size alpha bytes.
struct MaskShape {
    std::string label;
    int size;
    void (*draw)(std::vector<uint8_t>& m, int size);
    std::string name() const { return label; }
};

/// Coverage of a signed distance (texels, positive inside) with a two-texel antialiased edge.
uint8_t coverage(double inside) { return uint8_t(std::lround(cut(inside / 2 + 0.5, 0, 1) * 255)); }
void cover(std::vector<uint8_t>& m, int size, int x, int y, double inside) {
    if (x < 0 || y < 0 || x >= size || y >= size) return;
    uint8_t& a = m[size_t(y) * size + x];
    a = std::max(a, coverage(inside));
}

/// Round-ish blobs on a grid with wobbly rims and a two-texel antialiased edge, like the
/// game's object pictures.
void wobblyBlobs(std::vector<uint8_t>& m, int size, int blobs) {
    const int grid = int(std::lround(std::sqrt(double(blobs))));
    const double cell = double(size) / grid;
    for (int gy = 0; gy < grid; ++gy)
        for (int gx = 0; gx < grid; ++gx) {
            const double cx = (gx + 0.5) * cell, cy = (gy + 0.5) * cell, r0 = 0.36 * cell;
            const double phase = 0.7 * (gx + 3 * gy);
            const int x0 = int(cx - cell / 2), x1 = int(cx + cell / 2), y0 = int(cy - cell / 2), y1 = int(cy + cell / 2);
            for (int y = std::max(0, y0); y < std::min(size, y1); ++y)
                for (int x = std::max(0, x0); x < std::min(size, x1); ++x) {
                    double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
                    double th = std::atan2(dy, dx);
                    double r = r0 * (1 + 0.12 * std::sin(3 * th + phase) + 0.06 * std::sin(7 * th));
                    m[size_t(y) * size + x] = coverage(r - std::hypot(dx, dy));
                }
        }
}

/// A 20-pointed star filling most of the picture: long straight flanks, sharp tips.
void star(std::vector<uint8_t>& m, int size) {
    const double c = size / 2.0, outer = 0.45 * size, inner = 0.25 * size;
    const int points = 20;
    std::vector<std::pair<double, double>> poly;
    for (int i = 0; i < 2 * points; ++i) {
        double r = i % 2 ? inner : outer, th = M_PI * i / points;
        poly.push_back({c + r * std::cos(th), c + r * std::sin(th)});
    }
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            bool in = false;
            double nearest = 1e9;
            for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
                auto [ax, ay] = poly[j];
                auto [bx, by] = poly[i];
                if ((ay > py) != (by > py) && px < ax + (py - ay) / (by - ay) * (bx - ax)) in = !in;
                double dx = bx - ax, dy = by - ay, t = cut(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0, 1);
                nearest = std::min(nearest, std::hypot(px - ax - t * dx, py - ay - t * dy));
            }
            if (nearest < 3 || in) m[size_t(y) * size + x] = coverage(in ? nearest : -nearest);
        }
}

/// A stroke of the given width along a polyline, with round ends: what a finger paints.
void stroke(std::vector<uint8_t>& m, int size, const std::vector<std::pair<double, double>>& line, double width) {
    for (size_t k = 0; k + 1 < line.size(); ++k) {
        auto [ax, ay] = line[k];
        auto [bx, by] = line[k + 1];
        const double r = width / 2, dx = bx - ax, dy = by - ay, len2 = std::max(1e-9, dx * dx + dy * dy);
        for (int y = int(std::min(ay, by) - r - 2); y <= int(std::max(ay, by) + r + 2); ++y)
            for (int x = int(std::min(ax, bx) - r - 2); x <= int(std::max(ax, bx) + r + 2); ++x) {
                double px = x + 0.5, py = y + 0.5, t = cut(((px - ax) * dx + (py - ay) * dy) / len2, 0, 1);
                cover(m, size, x, y, r - std::hypot(px - ax - t * dx, py - ay - t * dy));
            }
    }
}

/// A fixed stream of numbers in [0, 1), so every run draws the same masks.
auto uniformFrom(uint64_t seed) {
    return [s = seed]() mutable {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return double(s >> 11) / double(1ull << 53);
    };
}

/// Thin 1–3 texel strokes: straight scribbles across the picture and curved ones (arcs and
/// waves), some crossing each other.
void thinLines(std::vector<uint8_t>& m, int size) {
    auto next = uniformFrom(12345);
    for (int i = 0; i < 40; ++i) {
        const double width = 1 + 2 * next();
        std::vector<std::pair<double, double>> line;
        const double x0 = next() * size, y0 = next() * size;
        if (i % 3 == 0) {
            line = {{x0, y0}, {next() * size, next() * size}};
        } else if (i % 3 == 1) {
            const double r = (0.05 + 0.2 * next()) * size, a0 = next() * 6.28, sweep = 1 + 3 * next();
            for (int k = 0; k <= 60; ++k) line.push_back({x0 + r * std::cos(a0 + sweep * k / 60), y0 + r * std::sin(a0 + sweep * k / 60)});
        } else {
            const double length = (0.2 + 0.5 * next()) * size, amp = 10 + 40 * next(), waves = 1 + 3 * next();
            for (int k = 0; k <= 80; ++k)
                line.push_back({x0 - length / 2 + length * k / 80, y0 + amp * std::sin(6.28 * waves * k / 80)});
        }
        stroke(m, size, line, width);
    }
}

/// Sixty ellipses of many sizes and slants, overlapping into a few large regions and many
/// small ones.
void ellipses(std::vector<uint8_t>& m, int size) {
    auto next = uniformFrom(777);
    for (int i = 0; i < 60; ++i) {
        const double cx = (0.1 + 0.8 * next()) * size, cy = (0.1 + 0.8 * next()) * size;
        const double a = (0.02 + 0.1 * next()) * size, b = a * (0.3 + 0.7 * next()), th = next() * 3.14;
        const double c = std::cos(th), sn = std::sin(th);
        for (int y = int(cy - a - 2); y <= int(cy + a + 2); ++y)
            for (int x = int(cx - a - 2); x <= int(cx + a + 2); ++x) {
                const double dx = x + 0.5 - cx, dy = y + 0.5 - cy, u = dx * c + dy * sn, v = -dx * sn + dy * c;
                const double q = std::sqrt(u * u / (a * a) + v * v / (b * b));
                // Distance to the rim, roughly: the radial gap scaled by the local radius.
                cover(m, size, x, y, (1 - q) * std::min(a, b));
            }
    }
}

const MaskShape kMasks[] = {
    {"1000/1 blob", 1000, [](std::vector<uint8_t>& m, int n) { wobblyBlobs(m, n, 1); }},
    {"1000/25 blobs", 1000, [](std::vector<uint8_t>& m, int n) { wobblyBlobs(m, n, 25); }},
    {"2048/1 blob", 2048, [](std::vector<uint8_t>& m, int n) { wobblyBlobs(m, n, 1); }},
    {"2048/25 blobs", 2048, [](std::vector<uint8_t>& m, int n) { wobblyBlobs(m, n, 25); }},
    {"1500/star", 1500, star},
    {"1500/thin lines", 1500, thinLines},
    {"1500/60 ellipses", 1500, ellipses},
};
constexpr double kCoarseness = 5;

const std::vector<uint8_t>& mask(const MaskShape& shape) {
    static std::map<std::string, std::vector<uint8_t>> cache;
    auto& m = cache[shape.label];
    if (!m.empty()) return m;
    m.assign(size_t(shape.size) * shape.size, 0);
    shape.draw(m, shape.size);
    return m;
}

/// FNV-1a over the bits of every traced point: an optimisation of the tracer must leave it
/// as it was, since the catalogue's bodies are traced with it.
std::map<std::string, uint64_t>& pointHashes() {
    static std::map<std::string, uint64_t> hashes;
    return hashes;
}
uint64_t hashOf(const std::vector<std::vector<Vec2>>& outlines) {
    uint64_t h = 1469598103934665603ull;
    for (const auto& o : outlines)
        for (const Vec2& p : o)
            for (double v : {p.x, p.y}) {
                uint64_t bits;
                std::memcpy(&bits, &v, sizeof bits);
                h = (h ^ bits) * 1099511628211ull;
            }
    return h;
}

void tracerOurs(benchmark::State& state, MaskShape shape) {
    const auto& m = mask(shape);
    TraceOptions options;
    options.coarseness = kCoarseness;
    size_t outlines = 0, points = 0;
    for (auto _ : state) {
        auto result = traceOutlines(m.data(), shape.size, shape.size, shape.size, options);
        outlines = result.size();
        points = 0;
        for (const auto& o : result) points += o.size();
        benchmark::DoNotOptimize(result.data());
    }
    state.counters["outlines"] = double(outlines);
    state.counters["points"] = double(points);
    pointHashes()[shape.name()] = hashOf(traceOutlines(m.data(), shape.size, shape.size, shape.size, options));
}

#ifdef MORVEL_BENCH_OPENCV
/// findContours(EXTERNAL, SIMPLE) + approxPolyDP(5) per contour; with `threshold` the alpha
/// >= 128 test is part of the timed work (as it is in ours), without it the mask comes binary.
void tracerOpenCv(benchmark::State& state, MaskShape shape, bool threshold) {
    const auto& m = mask(shape);
    cv::Mat alpha(shape.size, shape.size, CV_8UC1, const_cast<uint8_t*>(m.data()));
    cv::Mat ready;
    cv::threshold(alpha, ready, 127, 255, cv::THRESH_BINARY);
    size_t outlines = 0, points = 0;
    for (auto _ : state) {
        cv::Mat binary = ready;
        if (threshold) cv::threshold(alpha, binary, 127, 255, cv::THRESH_BINARY);
        std::vector<std::vector<cv::Point>> contours;
        cv::findContours(binary, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
        points = 0;
        for (const auto& c : contours) {
            std::vector<cv::Point> approx;
            cv::approxPolyDP(c, approx, kCoarseness, true);
            points += approx.size();
        }
        outlines = contours.size();
        benchmark::DoNotOptimize(contours.data());
    }
    state.counters["outlines"] = double(outlines);
    state.counters["points"] = double(points);
}
#endif

/// A traced bowl as wide as the stage, an eight-segment strip on hinges and two coins: the
/// bodies of a level in play. Every second everything is tossed up again so nothing sleeps.
void worldStep(benchmark::State& state) {
    World world;
    std::vector<uint8_t> bowl(384 * 300, 0);
    auto fill = [&](int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) bowl[size_t(y) * 384 + x] = 255;
    };
    fill(0, 0, 24, 300);
    fill(360, 0, 384, 300);
    fill(0, 270, 384, 300);
    fill(150, 200, 260, 270);
    BodyId ground = world.createBody({});
    FixtureDef rim;
    rim.friction = 0.9;
    for (const auto& o : traceOutlines(bowl.data(), 384, 300, 384)) world.addChainLoop(ground, o, rim);

    std::vector<BodyId> moving;
    const std::vector<Vec2> segment{{-8, -5}, {-3, -10}, {3, -10}, {8, -5}, {8, 5}, {3, 10}, {-3, 10}, {-8, 5}};
    BodyId previous;
    for (int i = 0; i < 8; ++i) {
        BodyDef def;
        def.type = BodyType::Dynamic;
        def.bullet = true;
        def.position = {100, 40.0 + 10 * i};
        BodyId piece = world.createBody(def);
        FixtureDef fix;
        fix.density = (i == 0 || i == 7) ? 0.12 : 0.02;
        fix.friction = 0.37;
        fix.bounce = 0.05;
        fix.groupIndex = -2;
        world.addPolygon(piece, segment, fix);
        if (previous.valid()) {
            RevoluteJointDef hinge;
            hinge.bodyA = previous;
            hinge.bodyB = piece;
            hinge.anchor = {100, 40.0 + 10 * i - 5};
            hinge.enableLimit = true;
            hinge.lowerDeg = -13;
            hinge.upperDeg = 13;
            world.createRevoluteJoint(hinge);
        }
        previous = piece;
        moving.push_back(piece);
    }
    for (int i = 0; i < 2; ++i) {
        BodyDef def;
        def.type = BodyType::Dynamic;
        def.position = {200.0 + 60 * i, 60};
        BodyId coin = world.createBody(def);
        FixtureDef fix;
        fix.bounce = 0.2;
        fix.friction = 0.1;
        world.addCircle(coin, {}, 15, fix);
        moving.push_back(coin);
    }
    int frame = 0;
    for (auto _ : state) {
        if (++frame % 60 == 0)
            for (size_t i = 0; i < moving.size(); ++i)
                world.setLinearVelocity(moving[i], {(frame / 60 % 2 ? 1 : -1) * 120.0, -500.0 - 10 * double(i)});
        world.step();
        benchmark::DoNotOptimize(world.contactEvents().size());
    }
    state.counters["bodies"] = double(moving.size());
}

/// Keeps each benchmark's best mean time per iteration over its repetitions (the machine may
/// be busy with other work) for the table printed at the end.
class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.iterations == 0) continue;
            std::string name = r.run_name.function_name;
            double t = r.GetAdjustedRealTime();
            auto it = times.find(name);
            if (it == times.end() || t < it->second) times[name] = t;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
#ifdef MORVEL_BENCH_OPENCV
    cv::setNumThreads(1);
#endif
    for (const MaskShape& shape : kMasks) {
        benchmark::RegisterBenchmark(("trace/ours/" + shape.name()).c_str(), tracerOurs, shape)->Unit(benchmark::kMillisecond);
#ifdef MORVEL_BENCH_OPENCV
        benchmark::RegisterBenchmark(("trace/opencv/" + shape.name()).c_str(), tracerOpenCv, shape, true)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("trace/opencv-binary/" + shape.name()).c_str(), tracerOpenCv, shape, false)
            ->Unit(benchmark::kMillisecond);
#endif
    }
    benchmark::RegisterBenchmark("world/step", worldStep)->Unit(benchmark::kMicrosecond);
    // Five repetitions unless asked otherwise; the table takes the best of them.
    std::vector<char*> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=5";
    bool given = false;
    for (int i = 1; i < argc; ++i) given = given || std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0;
    if (!given) args.push_back(repetitions.data());
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);

    std::printf("\nOutline tracing, coarseness %.0f texels, one thread (ms per picture)\n", kCoarseness);
    std::printf("%-18s %10s %10s %8s %14s %8s  %s\n", "mask", "ours", "OpenCV", "ratio", "OpenCV binary", "ratio",
                "points' hash");
    auto time = [&](const std::string& name) {
        auto it = collector.times.find(name);
        return it == collector.times.end() ? -1.0 : it->second;
    };
    for (const MaskShape& shape : kMasks) {
        double ours = time("trace/ours/" + shape.name());
        double cv = time("trace/opencv/" + shape.name());
        double cvBinary = time("trace/opencv-binary/" + shape.name());
        if (ours < 0) continue;
        std::printf("%-18s %10.3f", shape.name().c_str(), ours);
        for (double theirs : {cv, cvBinary}) {
            if (theirs > 0)
                std::printf(" %*.3f %8.2f", theirs == cv ? 10 : 14, theirs, ours / theirs);
            else
                std::printf(" %*s %8s", theirs == cv ? 10 : 14, "-", "-");
        }
        std::printf("  %016llx\n", static_cast<unsigned long long>(pointHashes()[shape.name()]));
    }
    std::printf("(ratio = ours / OpenCV; below 1 is faster. OpenCV: threshold + findContours(EXTERNAL, SIMPLE)\n"
                " + approxPolyDP(5); \"binary\": the same on a mask thresholded beforehand)\n");
    auto step = collector.times.find("world/step");
    if (step != collector.times.end())
        std::printf("\nWorld step, 10 dynamic bodies on a chain loop, 8/3 iterations: %.1f us per step\n", step->second);
    benchmark::Shutdown();
    return 0;
}
