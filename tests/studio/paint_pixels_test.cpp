// Painting as the player sees it: the layers rendered off-screen through GL and read back.
#include <SDL.h>

#include "paint_test_fixture.h"
#include "platform/window.h"
#include "render/gles/gles_renderer.h"
#include "scene/scene_renderer.h"

namespace morvel::studio {
namespace {

class PaintPixels : public PaintFixture {
protected:
    static void SetUpTestSuite() {
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0);
        logging::setQuiet(true);
        window = platform::openWindow(platform::WindowMode::Offscreen, 32, 32).release();
    }
    static void TearDownTestSuite() {
        delete window;
        window = nullptr;
    }
    void SetUp() override {
        if (!window || !window->glReady()) GTEST_SKIP() << "no offscreen GL ES 3 context";
        window->makeCurrent();
        gl = render::createGlesRenderer();
        ASSERT_TRUE(gl);
        start(gl.get(), 1500, 300);
    }
    void TearDown() override {
        session.reset();
        game.reset();
        gl.reset();
    }
    /// Opacity (0 … 255) of the layer at a point in layer units (origin at its centre).
    int alphaAt(const scene::CanvasNodePtr& layer, Vec2 p) {
        render::Image img;
        EXPECT_TRUE(layer->readBack(*gl, img));
        const double s = img.width / layer->width();
        return img.pixel(static_cast<int>((p.x + layer->width() / 2) * s), static_cast<int>((p.y + layer->height() / 2) * s))[3];
    }

    static platform::Window* window;
    std::unique_ptr<render::Renderer> gl;
};
platform::Window* PaintPixels::window = nullptr;

TEST_F(PaintPixels, TheSmoothPenEraserClearsPupilsButStampsAndTheLineBrushDoNot) {
    struct Case {
        int brush;
        bool clearsPupil;
    };
    for (const Case c : {Case{2, true}, Case{4, false}, Case{5, false}}) {
        SCOPED_TRACE(c.brush);
        session.reset();
        for (const auto& layer : {layers.background, layers.foreground, layers.eyes}) layer->content->clear();
        session = std::make_unique<PaintSession>(ctx(), layers, 1, false);
        session->buildControls(*controls);
        choose("eye", 2);
        stroke({{0, 0}});
        ASSERT_GT(alphaAt(layers.eyes, {0, 0}), 200) << "the pupil is drawn";
        choose("eraser", c.brush);
        stroke({{-200, 0}, {-100, 0}, {0, 0}, {100, 0}, {200, 0}});
        // The line brush erases with the eraser's own swatch, which need not be solid.
        if (c.brush != 5) EXPECT_LT(alphaAt(layers.foreground, {0, 0}), 30) << "the eye's white is erased";
        if (c.clearsPupil)
            EXPECT_LT(alphaAt(layers.eyes, {0, 0}), 30);
        else
            EXPECT_GT(alphaAt(layers.eyes, {0, 0}), 200);
        // Undo brings the white back: the whole layer is drawn anew without the eraser.
        tap(undoButton());
        EXPECT_GT(alphaAt(layers.foreground, {0, 0}), 200);
        EXPECT_GT(alphaAt(layers.eyes, {0, 0}), 200);
    }
}

TEST_F(PaintPixels, WhatIsDrawnPieceByPieceEqualsTheWholeLayerDrawnAtOnce) {
    // Strokes whose parts move while the finger does: the pen's end disc, the line brush's
    // dots; and the eraser over the layer's loaded picture.
    auto loaded = std::make_shared<scene::RectNode>(1500, 1500, Color(0.2f, 0.6f, 0.3f, 1));
    loaded->anchorX = loaded->anchorY = 0;
    layers.foreground->content->insertAt(0, loaded);
    layers.foreground->invalidate();
    choose("black", 3);
    session->canvasTouch(game::TouchPhase::Began, {-500, -500}, {}, false, 1);
    for (int i = 1; i <= 30; ++i) {
        session->canvasTouch(game::TouchPhase::Moved, {-500.0 + 7 * i, -500.0 + 23 * i * (i % 3)}, {}, false, 1);
        render::Image step;
        layers.foreground->readBack(*gl, step);  // drawn at every point, as a frame would
    }
    session->canvasTouch(game::TouchPhase::Ended, {-290, -500}, {}, false, 1);
    choose("red", 5);
    stroke({{300, 300}, {600, 0}, {400, 500}});
    choose("eraser", 1);
    stroke({{-600, 600}, {-500, 580}, {-400, 620}, {-300, 600}});
    render::Image pieceByPiece, atOnce;
    ASSERT_TRUE(layers.foreground->readBack(*gl, pieceByPiece));
    auto plain = std::make_shared<scene::CanvasNode>(1500, 1500, 0.2);
    plain->content = layers.foreground->content;
    ASSERT_TRUE(plain->readBack(*gl, atOnce));
    ASSERT_EQ(pieceByPiece.rgba.size(), atOnce.rgba.size());
    int worst = 0;
    for (size_t i = 0; i < atOnce.rgba.size(); ++i) worst = std::max(worst, std::abs(pieceByPiece.rgba[i] - atOnce.rgba[i]));
    EXPECT_LE(worst, 2);
}

}  // namespace
}  // namespace morvel::studio
