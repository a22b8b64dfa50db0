// The CPU cost of one painted point's frame with 200 strokes already on the canvas: the
// touch, then the layer drawn through the GL renderer off-screen (R × R pixels), against
// drawing every painted object anew as a plain canvas would.
#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "base/log.h"
#include "bench_game.h"
#include "platform/window.h"
#include "render/gles/gles_renderer.h"
#include "studio/files/editor_colors.h"
#include "studio/paint/paint_session.h"

using namespace morvel;

namespace {

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double wallMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

/// The median CPU and wall time of `runs` calls of `f`; `finish` waits for the GPU.
std::pair<double, double> median(int runs, const std::function<void()>& f, const std::function<void()>& finish) {
    std::vector<double> cpu, wall;
    for (int i = 0; i < runs; ++i) {
        const double c0 = threadCpuMs(), w0 = wallMs();
        f();
        cpu.push_back(threadCpuMs() - c0);
        finish();
        wall.push_back(wallMs() - w0);
    }
    std::sort(cpu.begin(), cpu.end());
    std::sort(wall.begin(), wall.end());
    return {cpu[cpu.size() / 2], wall[wall.size() / 2]};
}

}  // namespace

int main() {
    logging::setQuiet(true);
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto window = platform::openWindow(platform::WindowMode::Offscreen, 64, 64);
    if (!window || !window->glReady()) {
        std::printf("no offscreen GL context: nothing measured\n");
        return 0;
    }
    auto gl = render::createGlesRenderer();
    game::Game g(bench::inMemoryGame("desktop", MORVEL_BUNDLE_DIR), gl.get());
    g.startUp();
    game::GameContext& ctx = g.context();
    const int R = studio::canvasResolution(ctx.device);
    studio::PaintLayers layers;
    layers.resolution = R;
    layers.background = std::make_shared<scene::CanvasNode>(R, R);
    layers.foreground = std::make_shared<scene::CanvasNode>(R, R);
    layers.eyes = std::make_shared<scene::CanvasNode>(R, R);
    studio::PaintSession session(ctx, layers, 1, false);
    auto controls = std::make_shared<scene::Group>();
    session.buildControls(*controls);
    render::Image pixel;
    auto finish = [&] {
        gl->beginTarget(layers.foreground->target(), false);
        gl->readPixels(pixel, 0, 0, 1, 1);
        gl->endTarget();
    };

    // 200 smooth-pen strokes of 30 points each, wandering over the canvas, the layer drawn
    // at the end of each as the frames between would leave it.
    using game::TouchPhase;
    for (int s = 0; s < 200; ++s) {
        const double x0 = -R / 3.0 + (s * 37 % 100) * R / 150.0, y0 = -R / 3.0 + (s * 53 % 100) * R / 150.0;
        session.canvasTouch(TouchPhase::Began, {x0, y0}, {}, false, 1);
        for (int i = 1; i < 30; ++i) session.canvasTouch(TouchPhase::Moved, {x0 + 9.0 * i, y0 + 5.0 * (i % 7)}, {}, false, 1);
        session.canvasTouch(TouchPhase::Ended, {x0 + 9.0 * 29, y0}, {}, false, 1);
        layers.foreground->render(*gl);
    }
    const size_t objects = session.dump()["objects"].size();

    // One more stroke under way: each of its points is a frame.
    double x = 0;
    session.canvasTouch(TouchPhase::Began, {x, 0}, {}, false, 1);
    layers.foreground->render(*gl);
    auto [cpu, wall] = median(
        61,
        [&] {
            x += 20;  // far enough for a joint disc at every point
            session.canvasTouch(TouchPhase::Moved, {x, 0}, {}, false, 1);
            layers.foreground->render(*gl);
        },
        finish);
    session.canvasTouch(TouchPhase::Ended, {x, 0}, {}, false, 1);

    // The same canvas drawn whole, as a layer without the kept picture would at every point.
    auto plain = std::make_shared<scene::CanvasNode>(R, R);
    plain->content = layers.foreground->content;
    auto [plainCpu, plainWall] = median(
        11,
        [&] {
            plain->invalidate();
            plain->render(*gl);
        },
        [&] {
            gl->beginTarget(plain->target(), false);
            gl->readPixels(pixel, 0, 0, 1, 1);
            gl->endTarget();
        });

    std::printf("painting on a %d x %d layer with 200 strokes (%zu painted objects):\n", R, R, objects);
    std::printf("  one painted point's frame: %.3f ms CPU (main thread), %.3f ms wall with the GPU's finish; target <= 4 ms CPU\n",
                cpu, wall);
    std::printf("  the layer drawn whole instead: %.3f ms CPU, %.3f ms wall\n", plainCpu, plainWall);
    return 0;
}
