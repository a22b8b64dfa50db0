// Simulated frames per second in the no-draw mode the solver and the tests use: one game per
// thread, the strip tossed about, printed per core and in total.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "base/log.h"
#include "bench_game.h"

using namespace morvel;

namespace {

/// Frames a game runs, with a tap every 90 frames so the strip keeps flying and landing.
long long runGame(const std::string& bundle, int frames) {
    game::Game g(bench::inMemoryGame("desktop", bundle), nullptr);
    g.startUp();
    for (int f = 1; f <= frames; ++f) {
        if (f % 90 == 10) g.onTouch(game::TouchPhase::Began, 192, 300);
        if (f % 90 == 16) g.onTouch(game::TouchPhase::Ended, 192, 300);
        g.frame();
    }
    return frames;
}

double framesPerSecond(const std::string& bundle, int threads, int framesEach) {
    auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) pool.emplace_back([&] { runGame(bundle, framesEach); });
    for (auto& th : pool) th.join();
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return threads * static_cast<double>(framesEach) / s;
}

}  // namespace

int main(int argc, char** argv) {
    logging::setQuiet(true);
    std::string bundle = argc > 1 ? argv[1] : MORVEL_BUNDLE_DIR;
    const int frames = 30000;
    double one = framesPerSecond(bundle, 1, frames);
    int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    double all = framesPerSecond(bundle, cores, frames);
    std::printf("no-draw simulation, %d frames a game (start-up included)\n", frames);
    std::printf("  1 thread:   %9.0f frames/s  (%.0f x real time; target >= 12000)\n", one, one / 60);
    std::printf("  %2d threads: %9.0f frames/s in all, %.0f per thread\n", cores, all, all / cores);
    return 0;
}
