/*
 * Checks what the null renderer keeps count of although it draws nothing: draw calls per frame,
 * texture sizes and the bytes of the textures alive. A frame runs beginFrame, drawTriangles,
 * endFrame, and the call count is read only after endFrame has closed the last run. The last test
 * needs no renderer and pins the rule that decides when a picture carries mipmaps and what that
 * costs.
 */
#include "render/null/null_renderer.h"

#include <gtest/gtest.h>

#include "texture_bytes_check.h"

using namespace morvel::render;

namespace {

// Three vertices are the least that count as a draw; the same array passed with a count of 2 is
// ignored.
const Vertex kTri[3] = {{0, 0}, {1, 0}, {0, 1}};

/// One draw step of a frame: which texture (index; -1 = none/white) and blend mode.
struct Step {
    // -2 asks for the renderer's own white texture, so a case can set it beside the null of -1.
    int texture;
    BlendMode blend;
};

}  // namespace

TEST(NullRenderer, MergesRunsOfTheSameTextureAndBlendIntoOneDrawCall) {
    auto r = createNullRenderer();
    TexturePtr tex[2] = {r->createTexture(Image(4, 4)), r->createTexture(Image(8, 2))};
    struct Case {
        const char* what;
        std::vector<Step> steps;
        int calls;
    };
    // Only neighbours merge: textures 0, 1, 0 make three calls although the first and last are
    // alike, since joining them would change the drawing order.
    const std::vector<Case> cases = {
        {"nothing", {}, 0},
        {"one run", {{0, BlendMode::Normal}, {0, BlendMode::Normal}, {0, BlendMode::Normal}}, 1},
        {"alternating textures", {{0, BlendMode::Normal}, {1, BlendMode::Normal}, {0, BlendMode::Normal}}, 3},
        {"blend change splits", {{0, BlendMode::Normal}, {0, BlendMode::Multiply}, {0, BlendMode::Multiply}}, 2},
        {"null is the white texture", {{-1, BlendMode::Normal}, {-2, BlendMode::Normal}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        r->beginFrame(10, 10, morvel::colors::white);
        for (const Step& s : c.steps) {
            const TexturePtr t = s.texture == -1 ? nullptr : s.texture == -2 ? r->whiteTexture() : tex[s.texture];
            r->drawTriangles(t, s.blend, kTri, 3);
        }
        r->endFrame();
        // One renderer runs all the cases, so the count has to start over with each frame: the
        // case after the one with 3 calls expects 2.
        EXPECT_EQ(r->drawCallsLastFrame(), c.calls);
    }
}

TEST(NullRenderer, StateChangesFlushAndTexturesKeepTheirSize) {
    auto r = createNullRenderer();
    auto t = r->createTexture(Image(12, 7));
    EXPECT_EQ(t->width(), 12);
    EXPECT_EQ(t->height(), 7);
    t->update(Image(3, 5));
    EXPECT_EQ(t->width(), 3);
    r->beginFrame(10, 10, morvel::colors::white);
    r->drawTriangles(t, BlendMode::Normal, kTri, 3);
    // The two full draws around this line share texture and blend mode and would merge into one
    // call; the new projection forces the first out before it takes effect, hence 2.
    r->setProjection(384, 683);
    r->drawTriangles(t, BlendMode::Normal, kTri, 3);
    r->drawTriangles(t, BlendMode::Normal, kTri, 2);  // fewer than 3 vertices: ignored
    r->endFrame();
    EXPECT_EQ(r->drawCallsLastFrame(), 2);
    auto target = r->createRenderTarget(30, 40);
    EXPECT_EQ(target->texture()->width(), 30);
    Image img;
    EXPECT_FALSE(r->readPixels(img));
    EXPECT_FALSE(r->drawsPixels());
}

TEST(NullRenderer, TextureMemoryCountsTheTexturesAliveNow) {
    auto r = createNullRenderer();
    morvel::render::testing::checkLiveTextureBytes(*r);
}

TEST(TextureMemory, APictureCarriesMipmapsOnlyWhenLargeAndMaybeMinifiedMoreThanTwoToOne) {
    struct Case {
        int w, h;
        double drawnPixels;  // 0: not known
        bool mipmapped;
    };
    const Case cases[] = {
        {511, 511, 0, false},     // small pictures never
        {512, 8, 0, true},        // one side from 512 is enough
        {8, 512, 100, true},      // drawn at less than half its longest side
        {1536, 1536, 768, false}, // exactly half: bilinear still reads every texel's neighbour
        {1536, 1536, 767, true},
        {1536, 1536, 1800, false},  // magnified
        {2848, 1824, 1424, false},  // the longest side decides, not the shorter
        {2848, 1824, 1000, true},
        {1536, 1536, -5, true},  // a meaningless size is as good as none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h) + " drawn at " + std::to_string(c.drawnPixels));
        EXPECT_EQ(carriesMipmaps(c.w, c.h, c.drawnPixels), c.mipmapped);
        // The cast comes first so that the product is computed in size_t. For 512 x 8 the base is
        // 16384 bytes and the chain adds 16384 / 3 = 5461, rounded down.
        const size_t base = static_cast<size_t>(c.w) * c.h * 4;
        EXPECT_EQ(pictureTextureMemory(c.w, c.h, c.drawnPixels), c.mipmapped ? base + base / 3 : base);
    }
}
