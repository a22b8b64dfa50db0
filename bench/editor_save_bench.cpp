// The level editor's `saveCanvas` at the largest canvas resolution (1500 pixels square), drawn
// on the offscreen GL driver: the background, foreground and eye layers read back and written
// as PNG files, the foreground written for the tracer and traced. Prints the wall time of the
// save's work; the virtual clock's waits between its steps are not counted.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "base/log.h"
#include "bench_game.h"
#include "platform/window.h"
#include "render/gles/gles_renderer.h"
#include "studio/editor/editor_pictures.h"
#include "studio/editor/level_editor.h"
#include "studio/files/editor_colors.h"

namespace fs = std::filesystem;
using namespace morvel;
using Clock = std::chrono::steady_clock;

int main() {
    logging::setQuiet(true);
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto profile = *platform::profileByName("desktop");
    // A device with large textures: the canvas is 1500 pixels square.
    profile.maxTextureSize = 16384;
    auto window = platform::openWindow(platform::WindowMode::Offscreen, profile.pixelWidth, profile.pixelHeight);
    if (!window->glReady()) {
        std::printf("no GL context: nothing to measure\n");
        return 1;
    }
    auto gl = render::createGlesRenderer();
    const fs::path data = fs::temp_directory_path() / "morvel-bench-editor-save";
    fs::remove_all(data);
    fs::create_directories(data / "documents");
    // A slot with all three pictures, so every layer has pixels to write.
    for (const char* name : {"fg_1.png", "bg_1.png", "eye_1.png"})
        fs::copy_file(fs::path(MORVEL_BUNDLE_DIR) / "tex/base/1.png", data / "documents" / name);

    game::GameOptions opt = bench::benchGame(profile, MORVEL_BUNDLE_DIR, data.string());
    game::Game g(opt, gl.get());
    g.startUp();
    studio::Studio studio(g);
    studio.startUp();
    studio::LevelEditorScreen editor(g, studio);
    editor.buildEditor(g.context(), 1, false);
    g.frame();
    g.draw(*gl, profile.pixelWidth, profile.pixelHeight);
    std::printf("canvas: %d pixels square\n", studio::canvasResolution(profile));

    auto sizes = [&](const char* when) {
        std::printf("  %s:", when);
        for (const char* name : {"fg_1.png", "bg_1.png", "eye_1.png"})
            std::printf(" %s %ju bytes", name, static_cast<uintmax_t>(fs::file_size(data / "documents" / name)));
        std::printf("\n");
    };
    sizes("as copied in");
    std::vector<double> runs;
    for (int i = 0; i < 7; ++i) {
        bool done = false;
        double workMs = 0;
        auto timed = [&](auto&& step) {
            const auto t0 = Clock::now();
            step();
            workMs += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        };
        timed([&] { editor.saveCanvas([&] { done = true; }, true); });
        for (int f = 0; f < 60 && !done; ++f) timed([&] { g.frame(); });
        if (!done) {
            std::printf("the save did not finish\n");
            return 1;
        }
        runs.push_back(workMs);
    }
    std::sort(runs.begin(), runs.end());
    std::printf("saveCanvas, three layers written and the outline traced: median %.1f ms, best %.1f ms, worst %.1f ms "
                "(7 runs, the frames between its steps included)\n",
                runs[runs.size() / 2], runs.front(), runs.back());
    sizes("as saved");

    // Its parts for one layer: the read-back of a 1500-pixel canvas and the PNG encoding.
    scene::CanvasNode layer(1500, 1500);
    auto picture = g.context().picture(data.string() + "/documents/fg_1.png", 1500, 1500);
    picture->x = picture->y = 750;
    layer.content->insert(picture);
    std::vector<double> readBacks, encodings;
    for (int i = 0; i < 7; ++i) {
        render::Image img;
        layer.invalidate();
        auto t0 = Clock::now();
        layer.readBack(*gl, img);
        auto t1 = Clock::now();
        const std::string png = studio::encodePng(img);
        auto t2 = Clock::now();
        readBacks.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        encodings.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    std::sort(readBacks.begin(), readBacks.end());
    std::sort(encodings.begin(), encodings.end());
    std::printf("one layer: render and read-back %.1f ms, PNG encoding %.1f ms (medians of 7)\n", readBacks[3], encodings[3]);
    fs::remove_all(data);
    return 0;
}
