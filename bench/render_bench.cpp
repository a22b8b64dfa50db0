// Speeds of the render and scene layers: scene walk and tessellation (no GL), a full GL
// frame on the offscreen driver, text rasterising, blurs and picture decoding.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "base/log.h"
#include "platform/window.h"
#include "render/font_cache.h"
#include "render/gles/gles_renderer.h"
#include "render/image.h"
#include "render/null/null_renderer.h"
#include "scene/image_node.h"
#include "scene/mesh_node.h"
#include "scene/rect_node.h"
#include "scene/scene_renderer.h"
#include "scene/text_node.h"

using namespace morvel;
using namespace morvel::scene;

namespace {

// Builds one synthetic level and times it through two renderers, next to separate timings of
// read-back, text, blur and PNG decoding. The scene benchmarks share levelScene, which uploads its
// textures through the renderer it is given, so a scene belongs to that renderer. Fixtures are
// built ahead of the timing loop, and scene counters are read after it because they describe the
// last frame. The GL benchmarks need an offscreen window with a ready context before they create a
// renderer.
const render::FontFace kLatin{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0};

/// A soft-edged disc, like most of the game's pictures (alpha everywhere, opaque middle).
render::Image disc(int size) {
    render::Image img(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double d = std::hypot(x - size / 2.0, y - size / 2.0) / (size / 2.0);
            uint8_t* p = img.pixel(x, y);
            p[0] = static_cast<uint8_t>(x * 255 / size), p[1] = 140, p[2] = static_cast<uint8_t>(y * 255 / size);
            // Distance d is 0 at the centre and 1 at the rim, so alpha falls linearly over the
            // outer fifth: d = 0.9 gives 0.1 * 5 * 255, about 127. Corners, at d near 1.41, get 0.
            p[3] = static_cast<uint8_t>(d < 0.8 ? 255 : d < 1 ? (1 - d) * 5 * 255 : 0);
        }
    return img;
}

/// The level scene in round numbers: 20 pictures 300–450 units, 8 shapes, a 34-vertex
/// band and a title card gradient; 30 nodes over ~20 textures.
GroupPtr levelScene(render::Renderer& r, std::shared_ptr<render::FontCache> fonts) {
    auto root = std::make_shared<Group>();
    root->xScale = root->yScale = 3;  // 384 content units on a 1152-pixel screen
    const render::Image pic = disc(256);
    for (int i = 0; i < 18; ++i) {
        // The upload sits inside the loop, so 18 nodes get 18 textures despite identical pixels.
        // Sides run from 100 to 151 content units, which is 300 to 453 pixels at scale 3.
        auto img = std::make_shared<ImageNode>(r.createTexture(pic), 100 + i * 3, 100 + i * 3);
        // Six columns by three rows; columns stand 55 units apart, less than the smallest
        // picture's width, so neighbours overlap and blend.
        img->x = 60 + (i % 6) * 55, img->y = 100 + (i / 6) * 180;
        img->rotation = i * 7;
        root->insert(img);
    }
    for (int i = 0; i < 8; ++i) {
        auto rect = std::make_shared<RectNode>(40, 20, Color(0.3f, 0.5f, 0.7f, 0.8f));
        rect->cornerRadius = 6, rect->strokeWidth = 2;
        rect->x = 30 + i * 40, rect->y = 600;
        root->insert(rect);
    }
    std::vector<Vec2> v, uv;
    for (int k = 0; k < 17; ++k) {
        // Vertices alternate between the band's two long edges, and uv is filled in the same order
        // so that equal indices match. The last pair, k = 16, lies at x = 180 with texture
        // coordinate 1.
        v.push_back({100.0 + k * 5, 300}), v.push_back({100.0 + k * 5, 320});
        uv.push_back({0, k / 16.0}), uv.push_back({1, k / 16.0});
    }
    root->insert(std::make_shared<MeshNode>(r.createTexture(disc(128)), v, uv));
    // At scale 3 the card measures 1152 by 2049 pixels, enough for a 2048-pixel-high frame.
    auto card = std::make_shared<RectNode>(384, 683);
    card->anchorX = card->anchorY = 0;
    card->gradient = VerticalGradient{Color(0.965f, 0.796f, 0.733f), Color(1, 0.584f, 0.557f)};
    card->blend = render::BlendMode::Multiply;
    root->insert(card);
    auto title = std::make_shared<TextNode>(fonts, "Vuve Varu #1", kLatin, 100);
    title->xScale = title->yScale = 0.5;
    title->x = 192, title->y = 136;
    root->insert(title);
    auto line = std::make_shared<TextNode>(fonts, "Put morvel on the", kLatin, 100);
    line->xScale = line->yScale = 0.5;
    line->x = 192, line->y = 300;
    root->insert(line);
    return root;
}

void sceneWalkNoGl(benchmark::State& state) {
    logging::setQuiet(true);
    auto r = render::createNullRenderer();
    auto fonts = std::make_shared<render::FontCache>(kLatin);
    GroupPtr root = levelScene(*r, fonts);
    SceneRenderer scene;
    for (auto _ : state) {
        r->beginFrame(1152, 2048, colors::white);
        scene.draw(*root, *r);
        r->endFrame();
    }
    state.counters["drawCalls"] = r->drawCallsLastFrame();
    state.counters["nodes"] = scene.nodesDrawnLastTime();
}
BENCHMARK(sceneWalkNoGl)->Unit(benchmark::kMicrosecond);

/// One whole frame on llvmpipe at the given pixel size, waited for with a 1-pixel read-back.
void glFrame(benchmark::State& state) {
    logging::setQuiet(true);
    // The final 0 keeps a driver already set in the environment. This has to come before the
    // window opens, since SDL picks its video driver when video starts.
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const int w = static_cast<int>(state.range(0)), h = w * 16 / 9;
    // Declared before the renderer, scene and target, so it is destroyed after them. It can stay
    // tiny because drawing goes to the render target.
    auto window = platform::openWindow(platform::WindowMode::Offscreen, 16, 16);
    if (!window->glReady()) {
        state.SkipWithError("no GL ES 3 context");
        return;
    }
    auto r = render::createGlesRenderer();
    auto fonts = std::make_shared<render::FontCache>(kLatin);
    GroupPtr root = levelScene(*r, fonts);
    // Replaces the fixed scale of 3 so the 384-unit layout fills the target: 1.5 at 576 pixels
    // wide, 3 at 1152.
    root->xScale = root->yScale = w / 384.0;
    auto target = r->createRenderTarget(w, h);
    SceneRenderer scene;
    render::Image px;
    for (auto _ : state) {
        r->beginFrame(16, 16, colors::white);
        r->beginTarget(target, true, colors::white);
        scene.draw(*root, *r);
        r->readPixels(px, 0, 0, 1, 1);
        r->endTarget();
        r->endFrame();
    }
    state.counters["drawCalls"] = r->drawCallsLastFrame();
}
// Wall-clock time counts here because llvmpipe rasterises on worker threads, which the calling
// thread's CPU time misses.
BENCHMARK(glFrame)->Arg(576)->Arg(1152)->Unit(benchmark::kMillisecond)->UseRealTime();

void fullFrameReadBack(benchmark::State& state) {
    logging::setQuiet(true);
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto window = platform::openWindow(platform::WindowMode::Offscreen, 16, 16);
    if (!window->glReady()) {
        state.SkipWithError("no GL ES 3 context");
        return;
    }
    auto r = render::createGlesRenderer();
    auto target = r->createRenderTarget(1152, 2048);
    render::Image img;
    for (auto _ : state) {
        r->beginTarget(target, true, colors::white);
        r->readPixels(img);
        r->endTarget();
    }
}
BENCHMARK(fullFrameReadBack)->Unit(benchmark::kMillisecond)->UseRealTime();

void textRaster(benchmark::State& state) {
    logging::setQuiet(true);
    // Made anew on every call of the function, so numbering that restarts at 1 meets no strings
    // from an earlier run.
    render::FontCache fonts(kLatin);
    int i = 0;
    for (auto _ : state) {
        // A new string each time: the cost of a changed text, not of a cached one.
        render::Image img = fonts.rasterizeText("Vuve Varu #" + std::to_string(++i), kLatin, 100);
        benchmark::DoNotOptimize(img.rgba.data());
    }
}
BENCHMARK(textRaster)->Unit(benchmark::kMicrosecond);

void gaussBlur512(benchmark::State& state) {
    const render::Image src = disc(512);
    for (auto _ : state) {
        // The blur works in place, so each pass needs an unblurred copy; copying that 1 MiB is
        // part of the measured time.
        render::Image img = src;
        render::gaussBlur(img, static_cast<double>(state.range(0)));
        benchmark::DoNotOptimize(img.rgba.data());
    }
}
BENCHMARK(gaussBlur512)->Arg(2)->Arg(8)->Unit(benchmark::kMillisecond);

void decodePng1024(benchmark::State& state) {
    logging::setQuiet(true);
    const std::string path = "/tmp/morvel_render_bench_" + std::to_string(SDL_GetTicks()) + ".png";
    // Encoding happens once, outside the timed loop, which then covers file reading and decoding
    // into a new Image.
    render::savePng(path, disc(1024));
    for (auto _ : state) {
        render::Image img;
        render::loadImage(path, img);
        benchmark::DoNotOptimize(img.rgba.data());
    }
    std::remove(path.c_str());
}
BENCHMARK(decodePng1024)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
