/*
 * Draws small quads through the GL ES renderer in a 32 × 32 offscreen window, reads the pixels
 * back and compares them with colours worked out beforehand. The window is shared by the suite,
 * while each test gets its own renderer, made once the window's context is current. A typical test
 * begins a frame, sets a projection, draws, ends the frame and then reads; a render target is
 * instead read before it is ended. Vertices carry premultiplied colours, but pixels read back are
 * compared as straight ones.
 */
#include "render/gles/gles_renderer.h"
#include "texture_bytes_check.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "base/log.h"
#include "platform/window.h"

using morvel::Color;
using namespace morvel::render;

namespace {

/// One offscreen GL window for the whole suite: llvmpipe contexts are slow to make.
class Gles : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The last argument, 0, keeps a driver already set in the environment. It has to be set
        // before the window is opened, since SDL picks its video driver when video starts.
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0);
        morvel::logging::setQuiet(true);
        // Ownership passes to a raw static pointer, because the window must outlive every fixture
        // object; TearDownTestSuite deletes it.
        window = morvel::platform::openWindow(morvel::platform::WindowMode::Offscreen, 32, 32).release();
    }
    static void TearDownTestSuite() {
        delete window;
        window = nullptr;
    }
    void SetUp() override {
        // A failure here also keeps the test body from running, so neither the lines below nor the
        // tests need to check for a null window.
        ASSERT_TRUE(window && window->glReady()) << "no offscreen GL ES 3 context";
        // GL calls act on the current context, so this must come before the renderer is made.
        window->makeCurrent();
        renderer = createGlesRenderer();
        ASSERT_TRUE(renderer);
    }
    // Lets the renderer go while the window and its context still exist. Harmless if the test has
    // already reset it.
    void TearDown() override { renderer.reset(); }

    /// Two triangles covering (x0, y0) … (x1, y1) in one straight colour, uv over the whole texture.
    static std::vector<Vertex> quad(float x0, float y0, float x1, float y1, Color c) {
        // Colours are multiplied by alpha here, so callers pass straight ones: half-transparent
        // red (1, 0, 0, 0.5) becomes (0.5, 0, 0, 0.5).
        const Vertex a{x0, y0, 0, 0, c.r * c.a, c.g * c.a, c.b * c.a, c.a};
        Vertex b = a, d = a, e = a;
        b.x = x1, b.u = 1;
        d.y = y1, d.v = 1;
        e.x = x1, e.y = y1, e.u = 1, e.v = 1;
        // b is the top right corner, d the bottom left and e the bottom right; the two triangles
        // share the edge from b to d.
        return {a, b, d, b, e, d};
    }
    // Callers pass temporary vectors that die with the statement, so drawTriangles must take what
    // it needs from v before it returns, even if the drawing itself happens later.
    void draw(const TexturePtr& t, BlendMode m, const std::vector<Vertex>& v) {
        renderer->drawTriangles(t, m, v.data(), v.size());
    }
    static void expectPixel(const Image& img, int x, int y, Color c, int tolerance = 3) {
        const uint8_t* p = img.pixel(x, y);
        // The expected colour is straight, not premultiplied. A channel of 0.5 becomes 127.5 and
        // rounds to 128; the tolerance takes up rounding on the GPU side.
        const float want[4] = {c.r, c.g, c.b, c.a};
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(p[i], std::lround(want[i] * 255), tolerance) << "channel " << i << " at " << x << "," << y;
    }

    static morvel::platform::Window* window;
    std::unique_ptr<Renderer> renderer;
};
morvel::platform::Window* Gles::window = nullptr;

}  // namespace

TEST_F(Gles, ARedRectLandsWhereContentUnitsSayTopDown) {
    renderer->beginFrame(32, 32, morvel::colors::white);
    // Sixteen units across 32 pixels make one unit two pixels, so the 8 × 4 rectangle covers
    // columns 0 to 15 and rows 0 to 7, counted from the top.
    renderer->setProjection(16, 16);
    draw(nullptr, BlendMode::Normal, quad(0, 0, 8, 4, Color(1, 0, 0)));
    renderer->endFrame();
    Image img;
    ASSERT_TRUE(renderer->readPixels(img));
    ASSERT_EQ(img.width, 32);
    ASSERT_EQ(img.height, 32);
    expectPixel(img, 1, 1, Color(1, 0, 0));
    expectPixel(img, 14, 6, Color(1, 0, 0));
    expectPixel(img, 17, 1, morvel::colors::white);
    expectPixel(img, 1, 9, morvel::colors::white);
    expectPixel(img, 30, 30, morvel::colors::white);

    Image part;
    // The part starts at pixel (12, 4), so red fills only its first four columns and rows. Its (5,
    // 0) is pixel (17, 4) and its (0, 5) is pixel (12, 9), both white.
    ASSERT_TRUE(renderer->readPixels(part, 12, 4, 8, 8));
    ASSERT_EQ(part.width, 8);
    expectPixel(part, 0, 0, Color(1, 0, 0));
    expectPixel(part, 5, 0, morvel::colors::white);
    expectPixel(part, 0, 5, morvel::colors::white);
}

TEST_F(Gles, AViewportMapsContentIntoItsPixelRectangle) {
    renderer->beginFrame(32, 32, morvel::colors::black);
    // The viewport covers columns 16 to 31 and rows 8 to 23. The projection set next spreads 4
    // units over it, so the quad must fill it exactly; the black probes lie just above, left of
    // and below it.
    renderer->setViewport(16, 8, 16, 16);
    renderer->setProjection(4, 4);
    draw(nullptr, BlendMode::Normal, quad(0, 0, 4, 4, Color(0, 1, 0)));
    renderer->endFrame();
    Image img;
    ASSERT_TRUE(renderer->readPixels(img));
    expectPixel(img, 17, 9, Color(0, 1, 0));
    expectPixel(img, 30, 22, Color(0, 1, 0));
    expectPixel(img, 17, 6, morvel::colors::black);
    expectPixel(img, 14, 9, morvel::colors::black);
    expectPixel(img, 17, 25, morvel::colors::black);
}

TEST_F(Gles, BlendModesCombineAsSpecifiedInATarget) {
    struct Case {
        const char* what;
        Color dst, src;
        BlendMode mode;
        Color want;
    };
    // Half black multiplied over white gives 1 × (1 - 0.5) = 0.5. Erase takes away by the source's
    // alpha: half of it leaves alpha 0.5, while blue still reads as 1 because the colour is
    // compared straight.
    const Case cases[] = {
        {"normal half red over blue", Color(0, 0, 1), Color(1, 0, 0, 0.5f), BlendMode::Normal, Color(0.5f, 0, 0.5f)},
        {"multiply", Color(0.8f, 0.4f, 1), Color(0.5f, 1, 0.25f), BlendMode::Multiply, Color(0.4f, 0.4f, 0.25f)},
        {"multiply half black", Color(1, 1, 1), Color(0, 0, 0, 0.5f), BlendMode::Multiply, Color(0.5f, 0.5f, 0.5f)},
        {"add", Color(0.5f, 0.5f, 0.5f), Color(0.2f, 0.3f, 0), BlendMode::Add, Color(0.7f, 0.8f, 0.5f)},
        {"erase fully", Color(0, 0, 1), Color(1, 1, 1, 1), BlendMode::Erase, Color(0, 0, 0, 0)},
        {"erase half", Color(0, 0, 1), Color(1, 1, 1, 0.5f), BlendMode::Erase, Color(0, 0, 1, 0.5f)},
    };
    auto target = renderer->createRenderTarget(8, 8);
    renderer->beginFrame(32, 32, morvel::colors::white);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing to the case's own background keeps the cases apart though they share one
        // target.
        renderer->beginTarget(target, true, c.dst);
        // No projection is set here: inside a target, units are its pixels from the start, so 8 ×
        // 8 covers it all.
        draw(nullptr, c.mode, quad(0, 0, 8, 8, c.src));
        Image img;
        // Between beginTarget and endTarget this reads the target, not the window, hence the width
        // of 8 below.
        ASSERT_TRUE(renderer->readPixels(img));
        renderer->endTarget();
        ASSERT_EQ(img.width, 8);
        expectPixel(img, 4, 4, c.want, 4);
    }
    renderer->endFrame();
}

TEST_F(Gles, AMultiplyGradientTintsWhatIsBelowItFromTopToBottom) {
    const Color top(0.965f, 0.796f, 0.733f), bottom(1, 0.584f, 0.557f);
    auto target = renderer->createRenderTarget(4, 16);
    renderer->beginFrame(32, 32, morvel::colors::white);
    renderer->beginTarget(target, true, morvel::colors::white);
    // Left half grey, right half white; then the gradient over all of it.
    draw(nullptr, BlendMode::Normal, quad(0, 0, 2, 16, Color(0.5f, 0.5f, 0.5f)));
    // All corners start with the top colour, then the lower ones, at y = 16, get the bottom
    // colour, and the GPU blends between them. Both colours are opaque, so setting them without
    // multiplying by alpha is correct.
    std::vector<Vertex> g = quad(0, 0, 4, 16, top);
    for (Vertex& v : g)
        if (v.y > 0) v.r = bottom.r, v.g = bottom.g, v.b = bottom.b;
    draw(nullptr, BlendMode::Multiply, g);
    Image img;
    ASSERT_TRUE(renderer->readPixels(img));
    renderer->endTarget();
    renderer->endFrame();
    auto at = [&](double y) {
        // Pixels are sampled at their centres, so row 0 is already 0.5 / 16 of the way down and
        // row 15 is at 15.5 / 16.
        const float t = static_cast<float>((y + 0.5) / 16);
        return Color(top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t, top.b + (bottom.b - top.b) * t);
    };
    for (int y : {0, 7, 15}) {
        SCOPED_TRACE(y);
        // Multiplying white gives the gradient itself; the grey half must give half of it.
        const Color white = at(y);
        expectPixel(img, 3, y, white, 4);
        expectPixel(img, 0, y, Color(white.r * 0.5f, white.g * 0.5f, white.b * 0.5f), 4);
    }
}

TEST_F(Gles, TexturesArePremultipliedAndTargetsReadTheRightWayUp) {
    // A 2 × 2 picture: top-left opaque red, top-right half-transparent green, bottom transparent.
    Image pic(2, 2);
    // These bytes are straight alpha; createTexture has to premultiply them. The bottom row is
    // left as a new Image has it.
    const uint8_t tl[4] = {255, 0, 0, 255}, tr[4] = {0, 255, 0, 128};
    std::memcpy(pic.pixel(0, 0), tl, 4);
    std::memcpy(pic.pixel(1, 0), tr, 4);
    auto tex = renderer->createTexture(pic);
    EXPECT_EQ(tex->width(), 2);

    auto target = renderer->createRenderTarget(8, 8);
    renderer->beginFrame(32, 32, morvel::colors::white);
    renderer->beginTarget(target, true, morvel::colors::transparent);
    draw(tex, BlendMode::Normal, quad(0, 0, 8, 8, morvel::colors::white));
    // The target must be ended before its texture is drawn, because GL leaves reading from a
    // texture while rendering into it undefined.
    renderer->endTarget();
    // Draw the target's texture on the white screen: it must come out the same way up.
    renderer->setProjection(32, 32);
    draw(target->texture(), BlendMode::Normal, quad(0, 0, 32, 32, morvel::colors::white));
    renderer->endFrame();
    Image img;
    ASSERT_TRUE(renderer->readPixels(img));
    // The probes sit near the corners, away from the middle where filtering could mix neighbouring
    // texels. At the top right, half green over white leaves red and blue at half and green full.
    expectPixel(img, 2, 2, Color(1, 0, 0), 4);
    expectPixel(img, 30, 2, Color(0.5f, 1, 0.5f), 6);
    expectPixel(img, 2, 30, morvel::colors::white, 4);
}

TEST_F(Gles, UpdatingATextureKeepsEarlierQueuedDrawsOnTheOldContents) {
    auto tex = renderer->createTexture(Image(1, 1, Color(1, 0, 0)));
    renderer->beginFrame(32, 32, morvel::colors::white);
    renderer->setProjection(2, 1);
    draw(tex, BlendMode::Normal, quad(0, 0, 1, 1, morvel::colors::white));
    // The first quad may still be waiting in a batch at this point. It must come out red, so the
    // new contents may not reach the texture before that quad is drawn from it.
    tex->update(Image(1, 1, Color(0, 0, 1)));
    draw(tex, BlendMode::Normal, quad(1, 0, 2, 1, morvel::colors::white));
    renderer->endFrame();
    Image img;
    ASSERT_TRUE(renderer->readPixels(img));
    expectPixel(img, 4, 16, Color(1, 0, 0));
    expectPixel(img, 28, 16, Color(0, 0, 1));
}

TEST_F(Gles, BatchingCountsRealDrawCalls) {
    auto a = renderer->createTexture(Image(2, 2, Color(1, 0, 0)));
    auto b = renderer->createTexture(Image(2, 2, Color(0, 1, 0)));
    renderer->beginFrame(32, 32, morvel::colors::white);
    for (int i = 0; i < 10; ++i) draw(a, BlendMode::Normal, quad(0, 0, 4, 4, morvel::colors::white));
    draw(b, BlendMode::Normal, quad(0, 0, 4, 4, morvel::colors::white));
    draw(b, BlendMode::Multiply, quad(0, 0, 4, 4, morvel::colors::white));
    draw(nullptr, BlendMode::Multiply, quad(0, 0, 4, 4, morvel::colors::white));
    draw(renderer->whiteTexture(), BlendMode::Multiply, quad(0, 0, 4, 4, morvel::colors::white));
    renderer->endFrame();
    // The ten quads with a make one call, b in Normal the second and b in Multiply the third. A
    // null texture and the white texture count as the same, so the last two quads share the
    // fourth.
    EXPECT_EQ(renderer->drawCallsLastFrame(), 4);
    // 2048 is the least that OpenGL ES 3.0 lets an implementation offer.
    EXPECT_GE(renderer->maxTextureSize(), 2048);
}

TEST_F(Gles, TexturesOutliveTheirRendererQuietly) {
    TexturePtr kept = renderer->createTexture(Image(3, 3, Color(1, 1, 1)));
    renderer.reset();
    // With the renderer gone the update does nothing: the width stays 3 instead of becoming 5.
    kept->update(Image(5, 5));
    EXPECT_EQ(kept->width(), 3);
    // Letting the last handle go must not reach for the dead renderer either.
    kept.reset();
}

TEST_F(Gles, TextureMemoryCountsTheTexturesAliveNow) { morvel::render::testing::checkLiveTextureBytes(*renderer); }
