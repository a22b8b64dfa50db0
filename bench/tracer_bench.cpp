// Tracing speed on picture-sized masks: our tracer against OpenCV's border following plus
// polygon approximation on the same masks (when OpenCV is there), one thread each. Also the
// world's step on a strip-sized scene. Prints a comparison table after Google Benchmark's own.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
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

struct MaskShape {
    int size;
    int blobs;
    std::string name() const { return std::to_string(size) + "/" + std::to_string(blobs) + (blobs == 1 ? " blob" : " blobs"); }
};

const MaskShape kMasks[] = {{1000, 1}, {1000, 25}, {2048, 1}, {2048, 25}};
constexpr double kCoarseness = 5;

/// Round-ish blobs on a grid with wobbly rims and a two-texel antialiased edge, like the
/// game's object pictures.
const std::vector<uint8_t>& mask(const MaskShape& shape) {
    static std::map<std::pair<int, int>, std::vector<uint8_t>> cache;
    auto& m = cache[{shape.size, shape.blobs}];
    if (!m.empty()) return m;
    m.assign(size_t(shape.size) * shape.size, 0);
    const int grid = int(std::lround(std::sqrt(double(shape.blobs))));
    const double cell = double(shape.size) / grid;
    for (int gy = 0; gy < grid; ++gy)
        for (int gx = 0; gx < grid; ++gx) {
            const double cx = (gx + 0.5) * cell, cy = (gy + 0.5) * cell, r0 = 0.36 * cell;
            const double phase = 0.7 * (gx + 3 * gy);
            const int x0 = int(cx - cell / 2), x1 = int(cx + cell / 2), y0 = int(cy - cell / 2), y1 = int(cy + cell / 2);
            for (int y = std::max(0, y0); y < std::min(shape.size, y1); ++y)
                for (int x = std::max(0, x0); x < std::min(shape.size, x1); ++x) {
                    double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
                    double th = std::atan2(dy, dx);
                    double r = r0 * (1 + 0.12 * std::sin(3 * th + phase) + 0.06 * std::sin(7 * th));
                    double a = cut((r - std::hypot(dx, dy)) / 2 + 0.5, 0, 1);
                    m[size_t(y) * shape.size + x] = uint8_t(std::lround(a * 255));
                }
        }
    return m;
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
    std::printf("%-16s %10s %10s %8s %14s %8s\n", "mask", "ours", "OpenCV", "ratio", "OpenCV binary", "ratio");
    auto time = [&](const std::string& name) {
        auto it = collector.times.find(name);
        return it == collector.times.end() ? -1.0 : it->second;
    };
    for (const MaskShape& shape : kMasks) {
        double ours = time("trace/ours/" + shape.name());
        double cv = time("trace/opencv/" + shape.name());
        double cvBinary = time("trace/opencv-binary/" + shape.name());
        if (ours < 0) continue;
        std::printf("%-16s %10.3f", shape.name().c_str(), ours);
        for (double theirs : {cv, cvBinary}) {
            if (theirs > 0)
                std::printf(" %*.3f %8.2f", theirs == cv ? 10 : 14, theirs, ours / theirs);
            else
                std::printf(" %*s %8s", theirs == cv ? 10 : 14, "-", "-");
        }
        std::printf("\n");
    }
    std::printf("(ratio = ours / OpenCV; below 1 is faster. OpenCV: threshold + findContours(EXTERNAL, SIMPLE)\n"
                " + approxPolyDP(5); \"binary\": the same on a mask thresholded beforehand)\n");
    auto step = collector.times.find("world/step");
    if (step != collector.times.end())
        std::printf("\nWorld step, 10 dynamic bodies on a chain loop, 8/3 iterations: %.1f us per step\n", step->second);
    benchmark::Shutdown();
    return 0;
}
