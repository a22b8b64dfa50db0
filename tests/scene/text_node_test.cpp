/*
 * Checks how text nodes measure, rasterise and draw themselves with real font files. A node takes
 * its size from the shared FontCache without any renderer; a texture comes into play only when the
 * scene is drawn. Tests change public fields directly and expect the next size query or draw to
 * notice, with no explicit refresh call.
 */
#include "scene/text_node.h"

#include <gtest/gtest.h>

#include "base/log.h"
#include "recording_renderer.h"
#include "scene/scene_renderer.h"

using namespace morvel;
using namespace morvel::scene;
using morvel::render::FontFace;
using morvel::scene::testing::RecordingRenderer;

namespace {

// Both paths name installed system fonts, so the tests depend on these files being present on the
// machine.
const FontFace kLatin{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0};
const FontFace kCjk{"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0};

class Texts : public ::testing::Test {
protected:
    void SetUp() override { logging::setQuiet(true); }
    std::shared_ptr<render::FontCache> fonts = std::make_shared<render::FontCache>(kLatin);
};

}  // namespace

TEST_F(Texts, SizesAreKnownWithoutAnyRendererAndFollowChanges) {
    auto t = std::make_shared<TextNode>(fonts, "Vuve Varu #1", kLatin, 100);
    const double w = t->width(), h = t->height();
    EXPECT_GT(w, 300);
    EXPECT_GT(h, 90);
    t->text = "Vuve Varu #100";
    EXPECT_GT(t->width(), w);
    t->pointSize = 50;
    EXPECT_NEAR(t->height(), h / 2, 3);
    t->text = "Put morvel on the pancake and see what happens";
    t->boxWidth = 200;
    EXPECT_EQ(t->width(), 200);
    // 2 * h / 2 is simply h. At half the point size a line is about h / 2 tall, so exceeding h
    // means the text wrapped to more than two lines.
    EXPECT_GT(t->height(), 2 * h / 2);
}

TEST_F(Texts, CjkTextGetsARealSize) {
    auto t = std::make_shared<TextNode>(fonts, "\xE6\x8A\x8A\xE8\x82\x89\xE6\x94\xBE\xE5\x9C\xA8", kCjk, 60);
    // The twelve bytes are four three-byte UTF-8 characters, and at 60 points each should average
    // more than 50 units in width.
    EXPECT_GT(t->width(), 4 * 50);
    EXPECT_GT(t->height(), 50);
}

TEST_F(Texts, RasterScaleSharpensWithoutChangingTheContentSize) {
    auto t = std::make_shared<TextNode>(fonts, "Morvel", kLatin, 40);
    const double w = t->width();
    const int px = t->raster().width;
    // The scale is set on the cache after the node has already been rasterised, so the node must
    // notice and rasterise again. Pixels triple while the size in content units stays put, give or
    // take rounding.
    fonts->setRasterScale(3);
    EXPECT_NEAR(t->width(), w, 2);
    EXPECT_NEAR(t->raster().width, 3 * px, 6);
}

TEST_F(Texts, TheTextureIsMadeOnceAndOnlyRefreshedAfterAChange) {
    auto root = std::make_shared<Group>();
    auto t = std::make_shared<TextNode>(fonts, "abc", kLatin, 30);
    t->anchorX = t->anchorY = 0;
    root->insert(t);
    RecordingRenderer rec;
    SceneRenderer scene;
    for (int frame = 0; frame < 3; ++frame) scene.draw(*root, rec);
    EXPECT_EQ(rec.texturesCreated, 1);
    ASSERT_EQ(rec.calls.size(), 3u);
    const auto first = rec.calls[0].texture;
    EXPECT_EQ(first->width(), t->raster().width);
    t->text = "abcdefgh";
    scene.draw(*root, rec);
    // New text refills and resizes the same texture object; creating a second one for each change
    // would fail here.
    EXPECT_EQ(rec.texturesCreated, 1);
    EXPECT_EQ(rec.calls.back().texture, first);
    EXPECT_EQ(first->width(), t->raster().width);
    // Vertex 4 of the quad is the bottom right corner, and with the anchor at 0 its x equals the
    // text's width.
    EXPECT_NEAR(rec.calls.back().vertices[4].x, t->width(), 1e-4);
}

TEST_F(Texts, EmptyTextDrawsNothingButKeepsItsLineHeight) {
    auto root = std::make_shared<Group>();
    auto t = std::make_shared<TextNode>(fonts, "", kLatin, 30);
    root->insert(t);
    RecordingRenderer rec;
    SceneRenderer().draw(*root, rec);
    EXPECT_TRUE(rec.calls.empty());
    EXPECT_EQ(t->width(), 0);
    EXPECT_GT(t->height(), 20);
}
