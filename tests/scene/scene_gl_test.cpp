/*
 * Draws small scenes through a real GL ES context and compares chosen pixels with computed
 * colours. One offscreen window serves the whole suite, while each test gets its own renderer and
 * SceneRenderer on that window's context. Pictures come back either through scene.capture or
 * through a canvas's own readBack. The window must be made current before the renderer is created,
 * and must outlive it.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

#include "base/log.h"
#include "platform/window.h"
#include "render/gles/gles_renderer.h"
#include "scene/canvas_node.h"
#include "scene/rect_node.h"
#include "scene/scene_renderer.h"
#include "scene/text_node.h"

using namespace morvel;
using namespace morvel::scene;
using morvel::render::BlendMode;
using morvel::render::Image;

namespace {

/// A small offscreen GL window shared by the suite; pictures are read back from targets.
class SceneGl : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The 0 lets an SDL_VIDEODRIVER already in the environment win. The variable has to be set
        // before the window opens, because SDL reads it when video starts.
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0);
        logging::setQuiet(true);
        // release() hands ownership to the raw static pointer, which TearDownTestSuite deletes.
        window = platform::openWindow(platform::WindowMode::Offscreen, 32, 32).release();
    }
    static void TearDownTestSuite() {
        delete window;
        window = nullptr;
    }
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so the tests use window and
        // renderer without checking them.
        ASSERT_TRUE(window && window->glReady()) << "no offscreen GL ES 3 context";
        window->makeCurrent();
        renderer = render::createGlesRenderer();
        ASSERT_TRUE(renderer);
    }
    void TearDown() override { renderer.reset(); }

    static std::shared_ptr<RectNode> rect(double x, double y, double w, double h, Color c) {
        auto r = std::make_shared<RectNode>(w, h, c);
        // With both anchors at 0, x and y are the top left corner, so the covered pixels can be
        // read straight off the arguments.
        r->anchorX = r->anchorY = 0;
        r->x = x, r->y = y;
        return r;
    }
    static void expectPixel(const Image& img, int x, int y, Color c, int tolerance = 4) {
        const uint8_t* p = img.pixel(x, y);
        // Channels from 0 to 1 are compared as bytes: 0.965 becomes 246, and the default tolerance
        // accepts 242 to 250.
        const float want[4] = {c.r, c.g, c.b, c.a};
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(p[i], std::lround(want[i] * 255), tolerance) << "channel " << i << " at " << x << "," << y;
    }

    static platform::Window* window;
    std::unique_ptr<render::Renderer> renderer;
    SceneRenderer scene;
};
platform::Window* SceneGl::window = nullptr;

}  // namespace

TEST_F(SceneGl, ARedRectUnderAMultipliedGradientCard) {
    const Color top(0.965f, 0.796f, 0.733f), bottom(1, 0.584f, 0.557f);
    auto root = std::make_shared<Group>();
    root->insert(rect(0, 0, 16, 32, colors::white));
    root->insert(rect(4, 4, 8, 8, Color(1, 0, 0)));
    // The card covers the whole captured area and is inserted last, so it multiplies with both the
    // white and the red already drawn.
    auto card = rect(0, 0, 16, 32, colors::white);
    card->gradient = VerticalGradient{top, bottom};
    card->blend = BlendMode::Multiply;
    root->insert(card);
    Image img;
    ASSERT_TRUE(scene.capture(*root, *renderer, Rect{0, 0, 16, 32}, 16, 32, img));
    ASSERT_EQ(img.width, 16);
    ASSERT_EQ(img.height, 32);
    auto gradientAt = [&](int y) {
        // Half a pixel is added to sample at the row's centre: row 8 gives t = 8.5 / 32, about
        // 0.266.
        const float t = (y + 0.5f) / 32;
        return Color(top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t, top.b + (bottom.b - top.b) * t);
    };
    // Red × gradient keeps only the red channel; white × gradient is the gradient.
    expectPixel(img, 8, 8, Color(gradientAt(8).r, 0, 0));
    // Green falls by about 49 byte steps between rows 1 and 30, so a picture read back upside down
    // would fail these two checks.
    expectPixel(img, 1, 1, gradientAt(1));
    expectPixel(img, 14, 30, gradientAt(30));
    expectPixel(img, 8, 20, gradientAt(20));
}

TEST_F(SceneGl, CaptureFollowsTheNodesPlaceInTheScene) {
    auto root = std::make_shared<Group>();
    auto stage = std::make_shared<Group>();
    stage->x = 100, stage->y = 50, stage->xScale = stage->yScale = 2;
    stage->insert(rect(0, 0, 4, 4, Color(0, 0, 1)));
    root->insert(stage);
    Image img;
    // The blue square covers content (100, 50) … (108, 58); capture (96, 50) … (112, 66).
    ASSERT_TRUE(scene.capture(*stage, *renderer, Rect{96, 50, 112, 66}, 16, 16, img));
    // One pixel is one content unit here, so pixel (6, 2) is content (102, 52), inside the square;
    // the next two lie left of it and below it.
    expectPixel(img, 6, 2, Color(0, 0, 1));
    expectPixel(img, 2, 2, colors::transparent);
    expectPixel(img, 6, 10, colors::transparent);
}

TEST_F(SceneGl, ACanvasRedrawsOnlyWhenInvalidatedAndCanAccumulate) {
    // The 2 is pixels per unit: 8 units give a 16-pixel picture, and the 4-unit blob fills its
    // pixel columns 0 to 7.
    auto canvas = std::make_shared<CanvasNode>(8, 8, 2);
    auto blob = rect(0, 0, 4, 8, Color(0, 1, 0));
    canvas->content->insert(blob);
    Image img;
    ASSERT_TRUE(canvas->readBack(*renderer, img));
    ASSERT_EQ(img.width, 16);
    expectPixel(img, 2, 8, Color(0, 1, 0));
    expectPixel(img, 12, 8, colors::transparent);

    blob->fill = Color(1, 0, 0);
    ASSERT_TRUE(canvas->readBack(*renderer, img));
    expectPixel(img, 2, 8, Color(0, 1, 0));  // not invalidated: old picture
    canvas->invalidate();
    ASSERT_TRUE(canvas->readBack(*renderer, img));
    expectPixel(img, 2, 8, Color(1, 0, 0));

    // Painting: strokes add up when the canvas keeps its old pixels.
    canvas->clearOnRender = false;
    // The blob now covers only the right half, so the red left in the other half can only come
    // from the earlier picture.
    blob->x = 4;
    blob->fill = Color(0, 0, 1);
    canvas->invalidate();
    ASSERT_TRUE(canvas->readBack(*renderer, img));
    expectPixel(img, 2, 8, Color(1, 0, 0));
    expectPixel(img, 12, 8, Color(0, 0, 1));

    // Drawn in a scene, the canvas shows its picture at its drawn size.
    auto root = std::make_shared<Group>();
    canvas->anchorX = canvas->anchorY = 0;
    // Twice the canvas's 8-unit width, so each half of the picture covers 8 captured pixels:
    // column 4 is in the red half and column 12 in the blue one.
    canvas->setWidth(16);
    root->insert(canvas);
    ASSERT_TRUE(scene.capture(*root, *renderer, Rect{0, 0, 16, 8}, 16, 8, img));
    expectPixel(img, 4, 4, Color(1, 0, 0));
    expectPixel(img, 12, 4, Color(0, 0, 1));
}

TEST_F(SceneGl, TextIsDrawnInItsTintColour) {
    auto fonts = std::make_shared<render::FontCache>(render::FontFace{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0});
    auto root = std::make_shared<Group>();
    root->insert(rect(0, 0, 64, 32, colors::white));
    auto t = std::make_shared<TextNode>(fonts, "HH", fonts->defaultFont(), 24);
    t->anchorX = t->anchorY = 0;
    t->tint = Color(1, 0, 0);
    root->insert(t);
    Image img;
    ASSERT_TRUE(scene.capture(*root, *renderer, Rect{0, 0, 64, 32}, 64, 32, img));
    int red = 0, other = 0;
    for (int i = 0; i < static_cast<int>(img.rgba.size()); i += 4) {
        const uint8_t* p = &img.rgba[i];
        // Red ink blended over white keeps full red and equal green and blue, about (255, 128,
        // 128) at half coverage. A pixel that breaks this pattern counts as other; plain white
        // counts as neither.
        if (p[0] > 240 && p[1] < 30 && p[2] < 30) ++red;
        else if (!(p[0] > 240 && p[1] == p[2])) ++other;
    }
    // Without this minimum an entirely white picture would pass, since white adds to neither
    // counter.
    EXPECT_GT(red, 40);
    EXPECT_EQ(other, 0);
}
