/*
 * Checks what SceneRenderer submits for a node tree, without a GPU: a recording renderer keeps the
 * vertices, texture and blend mode of the calls, and the tests compare them with geometry worked
 * out from the nodes. Most tests build a tree under the fixture's root, call draw(), then read
 * rec.calls. The two helpers reduce a vertex list to its bounds and its area, so a shape can be
 * checked without fixing how it is cut into triangles.
 */
#include "scene/scene_renderer.h"

#include <gtest/gtest.h>

#include "recording_renderer.h"
#include "render/null/null_renderer.h"
#include "scene/image_node.h"
#include "scene/mesh_node.h"
#include "scene/rect_node.h"
#include "scene/sprite_node.h"

using namespace morvel;
using namespace morvel::scene;
using morvel::render::BlendMode;
using morvel::render::Image;
using morvel::scene::testing::RecordingRenderer;

namespace {

Rect boundsOf(const std::vector<render::Vertex>& v) {
    Rect r;
    for (const auto& p : v) r.add(Vec2{p.x, p.y});
    return r;
}

/// Sum of the triangles' areas (each counted positive).
double areaOf(const std::vector<render::Vertex>& v) {
    double a = 0;
    // Half the cross product of two edges is a triangle's area, and abs makes the winding
    // irrelevant. Overlapping triangles are counted twice, so comparing the sum with a shape's
    // exact area reveals overlaps as well as gaps.
    for (size_t i = 0; i + 2 < v.size(); i += 3)
        a += std::abs((v[i + 1].x - v[i].x) * (v[i + 2].y - v[i].y) - (v[i + 2].x - v[i].x) * (v[i + 1].y - v[i].y)) / 2;
    return a;
}

// Members are initialised in the order they are declared, so rec has to stay above tex, which is
// created from it.
class Drawing : public ::testing::Test {
protected:
    void draw() {
        // The recorder gathers calls across frames; clearing it first lets a test draw repeatedly
        // and see just the latest frame, with its first call at index 0.
        rec.calls.clear();
        rec.beginFrame(100, 100, colors::white);
        scene.draw(*root, rec);
        rec.endFrame();
    }
    RecordingRenderer rec;
    SceneRenderer scene;
    GroupPtr root = std::make_shared<Group>();
    render::TexturePtr tex = rec.createTexture(Image(4, 4));
};

}  // namespace

TEST_F(Drawing, AnImageInATransformedGroupLandsWhereLocalToContentSays) {
    auto g = std::make_shared<Group>();
    // Rotation together with a scale on one axis makes the order of the transforms matter:
    // swapping the two would move the corners.
    g->x = 50, g->y = 40, g->rotation = 30, g->xScale = 1.5;
    auto img = std::make_shared<ImageNode>(tex, 20, 10);
    img->x = 5, img->anchorX = 0;
    g->insert(img);
    root->insert(g);
    draw();
    ASSERT_EQ(rec.calls.size(), 1u);
    const auto& v = rec.calls[0].vertices;
    ASSERT_EQ(v.size(), 6u);
    // The expected corners come from localToContent itself, so this proves that drawing and
    // coordinate conversion agree. Local coordinates start at the image's own top left corner,
    // whatever its anchor.
    const Vec2 want[4] = {img->localToContent({0, 0}), img->localToContent({20, 0}), img->localToContent({0, 10}),
                          img->localToContent({20, 10})};
    // Corners are numbered top left, top right, bottom left, bottom right. The quad is two
    // triangles sharing the edge from 1 to 2, so v[4] is corner 3, the bottom right.
    const int order[6] = {0, 1, 2, 1, 3, 2};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(v[i].x, want[order[i]].x, 1e-4);
        EXPECT_NEAR(v[i].y, want[order[i]].y, 1e-4);
    }
    EXPECT_EQ(v[0].u, 0);
    EXPECT_EQ(v[4].v, 1);
}

TEST_F(Drawing, AlphaAndTintMultiplyDownTheTreeIntoPremultipliedColours) {
    auto g = std::make_shared<Group>();
    g->alpha = 0.5;
    g->tint = Color(1, 0.5f, 1);
    // Each channel gets its factor 0.5 from a different place: red from the fill, green from the
    // group's tint, blue from the node's own tint. Losing one factor therefore fails one
    // particular channel.
    auto r = std::make_shared<RectNode>(10, 10, Color(0.5f, 1, 1, 0.8f));
    r->alpha = 0.5;
    r->tint = Color(1, 1, 0.5f);
    g->insert(r);
    root->insert(g);
    draw();
    ASSERT_EQ(rec.calls.size(), 1u);
    const render::Vertex& v = rec.calls[0].vertices[0];
    // Group alpha, node alpha and fill alpha multiply to 0.2. Premultiplying then takes each
    // colour channel from 0.5 to 0.1.
    const float a = 0.5f * 0.5f * 0.8f;
    EXPECT_NEAR(v.a, a, 1e-6);
    EXPECT_NEAR(v.r, 0.5f * a, 1e-6);
    EXPECT_NEAR(v.g, 0.5f * a, 1e-6);
    EXPECT_NEAR(v.b, 0.5f * a, 1e-6);
}

TEST_F(Drawing, HiddenAndTransparentSubtreesAreSkipped) {
    struct Case {
        const char* what;
        bool groupVisible;
        double groupAlpha, childAlpha;
        bool drawn;
    };
    for (const Case& c : {Case{"shown", true, 1, 1, true}, Case{"hidden group", false, 1, 1, false},
                          Case{"transparent group", true, 0, 1, false}, Case{"transparent child", true, 1, 0, false}}) {
        SCOPED_TRACE(c.what);
        // The root is shared by all cases, so the previous case's group has to go or its picture
        // would be counted again.
        root->clear();
        auto g = std::make_shared<Group>();
        g->visible = c.groupVisible;
        g->alpha = c.groupAlpha;
        auto img = std::make_shared<ImageNode>(tex, 10, 10);
        img->alpha = c.childAlpha;
        g->insert(img);
        root->insert(g);
        draw();
        EXPECT_EQ(rec.calls.size(), c.drawn ? 1u : 0u);
    }
}

TEST_F(Drawing, ABlendModeAppliesToAGroupsChildrenUnlessTheyChooseTheirOwn) {
    auto g = std::make_shared<Group>();
    g->blend = BlendMode::Multiply;
    auto plain = std::make_shared<ImageNode>(tex, 10, 10);
    auto own = std::make_shared<ImageNode>(tex, 10, 10);
    own->blend = BlendMode::Add;
    g->insert(plain);
    g->insert(own);
    root->insert(g);
    draw();
    // Both images use the same texture, so the second call's mode shows that a child's own blend
    // replaces the group's instead of combining with it.
    ASSERT_EQ(rec.calls.size(), 2u);
    EXPECT_EQ(rec.calls[0].mode, BlendMode::Multiply);
    EXPECT_EQ(rec.calls[1].mode, BlendMode::Add);
}

TEST_F(Drawing, ATypicalLevelSceneNeedsOneDrawCallPerTextureRun) {
    // 30 nodes over 20 textures: pictures with their own textures, then shapes and a strip
    // band that share the white and band textures.
    std::vector<render::TexturePtr> textures;
    // Textures 0 to 17 go to the pictures, 18 to the band and 19 to the sprite sheet.
    for (int i = 0; i < 20; ++i) textures.push_back(rec.createTexture(Image(8, 8)));
    for (int i = 0; i < 18; ++i) root->insert(std::make_shared<ImageNode>(textures[i], 50, 50));
    for (int i = 0; i < 8; ++i) root->insert(std::make_shared<RectNode>(5, 5));
    auto band = std::make_shared<MeshNode>(textures[18], std::vector<Vec2>{{0, 0}, {1, 0}, {0, 1}, {1, 1}},
                                           std::vector<Vec2>{});
    root->insert(band);
    auto sheet = std::make_shared<ImageSheet>(ImageSheet::grid(textures[19], 40, 40, 20, 20, 4));
    for (int i = 0; i < 3; ++i) root->insert(std::make_shared<SpriteNode>(sheet, i + 1));
    ASSERT_EQ(root->numChildren(), 30u);
    draw();
    // The 18 pictures each need a call of their own; the 8 rectangles share one, the band takes
    // one and the 3 sprites share one, 21 in all. Nodes that share a texture are inserted next to
    // each other, which is what makes them a single run.
    EXPECT_EQ(rec.drawCallsLastFrame(), 18 + 1 + 1 + 1);
}

TEST_F(Drawing, RectanglesFillTheirBoxWithOrWithoutRoundedCorners) {
    for (double radius : {0.0, 8.0, 100.0}) {
        SCOPED_TRACE(radius);
        root->clear();
        auto r = std::make_shared<RectNode>(40, 20);
        r->anchorX = r->anchorY = 0;
        r->cornerRadius = radius;
        root->insert(r);
        draw();
        ASSERT_EQ(rec.calls.size(), 1u);
        const Rect b = boundsOf(rec.calls[0].vertices);
        EXPECT_NEAR(b.xMin, 0, 1e-4);
        EXPECT_NEAR(b.xMax, 40, 1e-4);
        EXPECT_NEAR(b.yMax, 20, 1e-4);
        // A radius is limited to half the shorter side, so 100 acts as 10 on this 40 by 20 box.
        const double r2 = std::min(radius, 10.0);
        // Each rounded corner loses a square of side r less a quarter circle, (4 - pi) r² over
        // four corners. A radius of 8 leaves about 745 of 800, and 100 leaves about 714. Arcs made
        // of triangles are slightly off, hence the 1 % allowance.
        const double want = 40 * 20 - (4 - kPi) * r2 * r2;
        EXPECT_NEAR(areaOf(rec.calls[0].vertices), want, want * 0.01);
    }
}

TEST_F(Drawing, AStrokeIsARingCentredOnTheEdge) {
    auto r = std::make_shared<RectNode>(40, 20, colors::transparent);
    r->anchorX = r->anchorY = 0;
    r->strokeWidth = 4;
    r->stroke = Color(0, 0, 1);
    auto c = std::make_shared<CircleNode>(10, colors::transparent);
    c->strokeWidth = 2;
    c->x = 80;
    root->insert(r);
    root->insert(c);
    draw();
    // The calls are recorded per shape, so calls[0] is the rectangle's ring and calls[1] the
    // circle's. The merged count is what drawCallsLastFrame gives.
    ASSERT_EQ(rec.calls.size(), 2u);  // transparent fills draw nothing
    const Rect b = boundsOf(rec.calls[0].vertices);
    EXPECT_NEAR(b.xMin, -2, 1e-4);
    EXPECT_NEAR(b.yMax, 22, 1e-4);
    // Half the stroke lies outside the edge and half inside: 4 units turn the 40 by 20 box into 44
    // by 24 around a 36 by 16 hole, an area of 480.
    EXPECT_NEAR(areaOf(rec.calls[0].vertices), 44 * 24 - 36 * 16, 1e-2);
    EXPECT_NEAR(rec.calls[0].vertices[0].b, 1, 1e-6);
    EXPECT_NEAR(areaOf(rec.calls[1].vertices), kPi * (11 * 11 - 9 * 9), 2.0);
    // The circle is centred on x = 80, so its right edge is 80 + 10 + half the stroke of 2, which
    // is 91.
    EXPECT_NEAR(boundsOf(rec.calls[1].vertices).xMax, 91, 1e-3);
}

TEST_F(Drawing, AVerticalGradientRunsFromTopToBottomColour) {
    auto r = std::make_shared<RectNode>(10, 100);
    r->anchorX = r->anchorY = 0;
    r->gradient = VerticalGradient{Color(1, 0, 0), Color(0, 0, 1)};
    r->blend = BlendMode::Multiply;
    root->insert(r);
    draw();
    ASSERT_EQ(rec.calls.size(), 1u);
    EXPECT_EQ(rec.calls[0].mode, BlendMode::Multiply);
    for (const auto& v : rec.calls[0].vertices) {
        // The box runs from y = 0 to 100, so a vertex's y is its percentage down the gradient: at
        // y = 25 red is 0.75 and blue 0.25. Testing each vertex keeps the check independent of how
        // the box is divided.
        EXPECT_NEAR(v.r, 1 - v.y / 100, 1e-5);
        EXPECT_NEAR(v.b, v.y / 100, 1e-5);
    }
}

TEST_F(Drawing, MeshStripsBecomeTrianglesWithUvsInsideTheirFrame) {
    auto sheet = ImageSheet::grid(tex, 100, 40, 50, 20, 4);
    auto mesh = std::make_shared<MeshNode>(tex, std::vector<Vec2>{{0, 0}, {10, 0}, {0, 10}, {10, 10}, {0, 20}},
                                           std::vector<Vec2>{{0, 0}, {1, 0}, {0, 0.5}, {1, 0.5}, {0, 1}});
    // The sheet has two columns and two rows, and frames count from 1, so frame 4 is the bottom
    // right quarter, from 0.5 to 1 both ways. The mesh's own coordinates are squeezed into it: 0.5
    // becomes 0.75.
    mesh->uvRect = sheet.uvRect(4);
    mesh->x = 100;
    root->insert(mesh);
    draw();
    ASSERT_EQ(rec.calls.size(), 1u);
    const auto& v = rec.calls[0].vertices;
    // A strip of n vertices makes n - 2 triangles, so 5 vertices become 3 triangles of 3 vertices
    // each.
    ASSERT_EQ(v.size(), 9u);
    EXPECT_NEAR(v[0].x, 100, 1e-6);
    EXPECT_NEAR(v[0].u, 0.5, 1e-6);
    EXPECT_NEAR(v[0].v, 0.5, 1e-6);
    EXPECT_NEAR(v[1].u, 1.0, 1e-6);
    EXPECT_NEAR(v[4].v, 0.75, 1e-6);
    EXPECT_NEAR(v[8].v, 1.0, 1e-6);
    EXPECT_NEAR(v[8].y, 20, 1e-6);
    // The node is told nothing about this write, so drawing has to read the vertex list anew each
    // frame.
    mesh->vertices[4] = {0, 40};  // updated in place the next frame
    draw();
    EXPECT_NEAR(rec.calls[0].vertices[8].y, 40, 1e-6);
}

TEST_F(Drawing, SpritesShowTheirFrameAndClampOutOfRangeFrames) {
    auto sheet = std::make_shared<ImageSheet>(ImageSheet::grid(tex, 100, 160, 20, 20, 40));
    auto s = std::make_shared<SpriteNode>(sheet, 7);
    EXPECT_EQ(s->width(), 20);
    root->insert(s);
    draw();
    ASSERT_EQ(rec.calls.size(), 1u);
    // Frame 7 is the second of row 2 in a 5-wide sheet: texels (20, 20) … (40, 40).
    EXPECT_NEAR(rec.calls[0].vertices[0].u, 0.2, 1e-6);
    // Coordinates are divided by the sheet's stated 100 by 160 size, giving 20 / 100 = 0.2 and 20
    // / 160 = 0.125, although the texture itself is only 4 by 4.
    EXPECT_NEAR(rec.calls[0].vertices[0].v, 0.125, 1e-6);
    // Valid frames run from 1 to 40: 99 is held at 40, and 0 becomes 1.
    s->setFrame(99);
    EXPECT_EQ(s->frame(), 40);
    s->setFrame(0);
    EXPECT_EQ(s->frame(), 1);
}

TEST_F(Drawing, NodesWithoutATextureKeepTheirSizeAndDrawNothing) {
    auto img = std::make_shared<ImageNode>(nullptr, 30, 40, "tex/base/1.png");
    auto sheet = std::make_shared<ImageSheet>(ImageSheet::grid(nullptr, 210, 130, 210, 26, 5));
    auto s = std::make_shared<SpriteNode>(sheet);
    root->insert(img);
    root->insert(s);
    draw();
    EXPECT_TRUE(rec.calls.empty());
    // Layout doesn't depend on the picture being there: the image keeps the size it was given, and
    // the sprite takes its height from the sheet's 26-unit frames.
    EXPECT_EQ(img->width(), 30);
    EXPECT_EQ(s->height(), 26);
}
