// The studio's outline extraction as a save meets it: a 1500-pixel painted layer with 19
// separate shapes traced into its shape list (file read, first trace, erase-and-retrace
// passes), and a 500-pixel difference mask of two 1500-pixel pictures.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <unistd.h>

#include "base/math.h"
#include "render/image.h"
#include "studio/outline/outline_extraction.h"

using namespace morvel;
namespace fs = std::filesystem;

namespace {

// Writes synthetic PNG pictures to a temporary folder and times the studio functions that read
// them from there. Each benchmark prepares its pictures before its timed loop, so drawing and
// saving them is not measured. Collector passes results on to the console and keeps the fastest
// time of each benchmark, from which main prints its closing lines before it deletes the folder.
constexpr int kCanvas = 1500;

// The folder is made on the first call and shared by later ones; the process id in its name keeps
// runs at the same time apart.
const fs::path& folder() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("morvel-outline-bench-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

/// Nineteen wobbly painted blobs of different sizes on a 5 × 4 grid (one cell left empty),
/// with antialiased rims and colour, as the editor's foreground layer saves them.
void writePaintedLayer() {
    render::Image img(kCanvas, kCanvas);
    const double cell = kCanvas / 5.0;
    int made = 0;
    for (int gy = 0; gy < 4; ++gy)
        for (int gx = 0; gx < 5 && made < 19; ++gx, ++made) {
            // A cell is 300 pixels, so r0 runs from 66 to 102. The wobble adds at most 22 %, about
            // 124 pixels, which stays within the half cell of 150 and keeps neighbouring blobs
            // from touching.
            const double cx = (gx + 0.5) * cell, cy = (gy + 0.6) * cell, r0 = (0.22 + 0.04 * ((gx + gy) % 4)) * cell;
            for (int y = int(cy - cell / 2); y < int(cy + cell / 2); ++y)
                for (int x = int(cx - cell / 2); x < int(cx + cell / 2); ++x) {
                    if (x < 0 || y < 0 || x >= kCanvas || y >= kCanvas) continue;
                    const double dx = x + 0.5 - cx, dy = y + 0.5 - cy, th = std::atan2(dy, dx);
                    const double r = r0 * (1 + 0.15 * std::sin(3 * th + gx) + 0.07 * std::sin(8 * th + gy));
                    // The rim fades over two pixels: one pixel inside gives 1, the rim itself 0.5
                    // (alpha 128) and one pixel outside 0.
                    const double a = cut((r - std::sqrt(dx * dx + dy * dy)) / 2 + 0.5, 0, 1);
                    uint8_t* p = img.pixel(x, y);
                    p[0] = uint8_t(40 * gx), p[1] = uint8_t(60 * gy), p[2] = 120;
                    p[3] = uint8_t(std::lround(a * 255));
                }
        }
    render::savePng((folder() / "shape.png").string(), img);
}

void writePhotoPair() {
    render::Image a(kCanvas, kCanvas, Color{0.9f, 0.85f, 0.8f, 1});
    for (int y = 0; y < kCanvas; ++y)
        for (int x = 0; x < kCanvas; ++x) a.pixel(x, y)[1] = uint8_t((x + y) / 12);
    // The second picture differs only in the red of an 800 × 400 rectangle, lowered to three
    // quarters, so the mask has one known region to find.
    render::Image b = a;
    for (int y = 500; y < 900; ++y)
        for (int x = 300; x < 1100; ++x) b.pixel(x, y)[0] = uint8_t(b.pixel(x, y)[0] * 3 / 4);
    render::savePng((folder() / "a.png").string(), a);
    render::savePng((folder() / "b.png").string(), b);
}

void traceNineteenShapes(benchmark::State& state) {
    // The library may call this function several times while it settles on an iteration count; the
    // picture is then written again, outside the timing.
    writePaintedLayer();
    int shapes = 0;
    for (auto _ : state) {
        auto traced = studio::traceOutlines(folder().string(), "shape.png", kCanvas);
        // Reset on each pass, so the counter shows the last trace and not a sum; placeholder
        // outlines are left out, and a failed trace counts 0.
        shapes = 0;
        if (traced)
            for (const auto& o : traced->shape) shapes += o != studio::tracedPlaceholderOutline();
        benchmark::DoNotOptimize(traced);
    }
    state.counters["shapes"] = shapes;
}

void differenceOfTwoPictures(benchmark::State& state) {
    writePhotoPair();
    for (auto _ : state) studio::differenceMask(folder().string(), "a.png", "b.png", "mask.png", studio::kMaskSize);
}

class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            // Aggregate rows such as means, and runs without iterations, would distort the
            // minimum.
            if (r.run_type != Run::RT_Iteration || r.iterations == 0) continue;
            // The time comes in the unit set at registration, so the ms in main's closing lines
            // depends on kMillisecond there.
            double t = r.GetAdjustedRealTime();
            auto it = times.find(r.run_name.function_name);
            if (it == times.end() || t < it->second) times[r.run_name.function_name] = t;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("studio/traceOutlines 19 shapes", traceNineteenShapes)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("studio/differenceMask", differenceOfTwoPictures)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    // The key must match the registered name exactly. A benchmark left out by a command-line
    // filter has no entry, and the lookup then prints 0.0.
    std::printf("\ntraceOutlines, a %d-pixel painted layer with 19 shapes: %.1f ms (target 150 ms)\n", kCanvas,
                collector.times["studio/traceOutlines 19 shapes"]);
    std::printf("differenceMask, two %d-pixel pictures into a %d mask: %.1f ms (the 100 ms wait not counted)\n",
                kCanvas, studio::kMaskSize, collector.times["studio/differenceMask"]);
    benchmark::Shutdown();
    std::error_code ec;
    // The error_code form does not throw if the folder cannot be removed, so the exit code stays
    // 0.
    fs::remove_all(folder(), ec);
    return 0;
}
