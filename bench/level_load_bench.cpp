// Level loading against decoding the level's picture alone, and start-up to the first
// frame. Prints a table; run from the build folder: bench/morvel_bench_level_load.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "base/log.h"
#include "bench_game.h"
#include "game/game.h"
#include "game/play/level_scene.h"
#include "platform/sdl/sdl_window.h"
#include "render/gles/gles_renderer.h"
#include "render/image.h"
#include "physics/outline_tracer.h"

namespace fs = std::filesystem;
using namespace morvel;
using Clock = std::chrono::steady_clock;

namespace {

/// Loads timed per level and way: a level's load takes a few milliseconds and a busy
/// machine scatters single ones widely, so the median of more of them is steadier.
constexpr int kLoadRuns = 15;

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

template <typename F, typename Prepare>
double medianMs(int runs, F&& f, Prepare&& prepare) {
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        prepare();
        auto start = Clock::now();
        f();
        t.push_back(msSince(start));
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

template <typename F>
double medianMs(int runs, F&& f) {
    return medianMs(runs, std::forward<F>(f), [] {});
}

/// Before each timed load: a level met for the first time (nothing decoded but the sheets a
/// run keeps once met, such as the coins') whose world has stepped since the last load, as in
/// play. Without a step Box2D still holds every new outline edge in its move buffer, and
/// removing them costs a scan each.
void asAfterPlay(game::GameContext& ctx) {
    ctx.assets.clearCache();
    ctx.world.step();
}

}  // namespace

int main(int argc, char** argv) {
    logging::setQuiet(true);
    // Optional: a bundle folder, then play positions to time alone (for a profiler).
    std::string bundle = argc > 1 && std::string(argv[1]) != "-" ? argv[1] : MORVEL_BUNDLE_DIR;
    std::vector<int> only;
    for (int i = 2; i < argc; ++i) only.push_back(std::atoi(argv[i]));
    fs::path data = fs::temp_directory_path() / "morvel-bench-data";
    fs::remove_all(data);

    // Start-up to the first drawn frame, GL context included, as the game starts.
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto startClock = Clock::now();
    auto profile = *platform::profileByName("desktop");
    auto window = platform::openWindow(platform::WindowMode::Offscreen, profile.pixelWidth, profile.pixelHeight);
    std::unique_ptr<render::Renderer> gl = window->glReady() ? render::createGlesRenderer() : nullptr;
    double windowMs = msSince(startClock);
    game::GameOptions opt = bench::benchGame(profile, bundle, data.string());
    game::Game g(opt, gl.get());
    g.startUp();
    g.frame();
    if (gl) g.draw(*gl, profile.pixelWidth, profile.pixelHeight);
    double firstFrameMs = msSince(startClock);
    std::printf("start-up to the first frame: %.1f ms (window and GL context %.1f ms; target < 1000 ms)\n\n",
                firstFrameMs, windowMs);

    // The same levels without drawing (the solver's and the tests' mode): no texture upload.
    game::GameOptions quietOpt = opt;
    game::Game quiet(quietOpt, nullptr);
    quiet.startUp();
    game::GameContext& qctx = quiet.context();
    game::LevelObjects quietLevel;

    // Each starter level: loadLevel (decode + trace + bodies + texts) against decoding alone.
    game::GameContext& ctx = g.context();
    std::printf("%-9s %-6s %-12s %10s %9s %9s %12s %7s %12s %7s %10s\n", "position", "id", "picture", "decode ms",
                "trace ms", "upload ms", "load GL ms", "ratio", "no-draw ms", "ratio", "1st GL ms");
    double worst = 0, worstQuiet = 0, worstFirst = 0;
    game::LevelObjects level;
    for (int pos = 1; pos <= ctx.catalogue.playOrderLength(); ++pos) {
        if (!only.empty() && std::find(only.begin(), only.end(), pos) == only.end()) continue;
        ctx.play.currentLevelIndex = pos;
        const auto* rec = ctx.currentRecord();
        if (!rec) continue;
        std::string key = game::pictureKeyFor(*rec, ctx.flags.systemLanguage, false);
        std::string file = ctx.assets.imagePath(game::basePicturePath(key), rec->nameLine.size);
        if (!fs::exists(file)) continue;
        double decode = medianMs(7, [&] {
            render::Image img;
            render::loadImage(file, img);
        });
        render::Image pic;
        render::loadImage(file, pic);
        double trace = medianMs(7, [&] { game::traceStageOutlines(pic, rec->nameLine.size); });
        double upload = gl ? medianMs(7, [&] { gl->createTexture(pic); }) : 0;
        asAfterPlay(ctx);
        auto firstStart = Clock::now();
        game::loadLevel(ctx, level);
        double firstLoad = msSince(firstStart);  // a kept sheet met the first time in the run
        double load = medianMs(kLoadRuns, [&] { game::loadLevel(ctx, level); }, [&] { asAfterPlay(ctx); });
        qctx.play.currentLevelIndex = pos;
        double quietLoad = medianMs(kLoadRuns, [&] { game::loadLevel(qctx, quietLevel); }, [&] { asAfterPlay(qctx); });
        double ratio = load / decode, quietRatio = quietLoad / decode;
        worst = std::max(worst, ratio);
        worstFirst = std::max(worstFirst, firstLoad / decode);
        worstQuiet = std::max(worstQuiet, quietRatio);
        std::printf("%-9d %-6d %-12s %10.2f %9.2f %9.2f %12.2f %6.2fx %12.2f %6.2fx %10.2f\n", pos, rec->id,
                    fs::path(file).filename().c_str(), decode, trace, upload, load, ratio, quietLoad, quietRatio,
                    firstLoad);
    }
    std::printf("\nworst load / decode: %.2fx drawing (texture upload included), %.2fx without drawing"
                " (target <= 2x)\n", worst, worstQuiet);
    std::printf("worst first load in the run (GL; a kept sheet decoded and uploaded once): %.2fx\n", worstFirst);
    fs::remove_all(data);
    return 0;
}
