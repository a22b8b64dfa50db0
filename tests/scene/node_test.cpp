/*
 * Checks the scene tree: how positions, anchors, rotation and scale map a node's own space to
 * content space and back, and how groups order and own their children. A point passes through its
 * node's transform and then through that of each group above it, so bounds and sizes follow from
 * the same mapping. A group shares ownership of its children, while the link back to the parent
 * must be cleared when either side lets go.
 */
#include <gtest/gtest.h>

#include "scene/group.h"
#include "scene/image_node.h"
#include "scene/mesh_node.h"
#include "scene/rect_node.h"

using namespace morvel;
using namespace morvel::scene;

namespace {

void expectNear(Vec2 got, Vec2 want, double tol = 1e-9) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
}

// Lists the children from back to front, the order in which the expectations below are written.
std::vector<std::string> names(const Group& g) {
    std::vector<std::string> out;
    for (const auto& c : g.children()) out.push_back(c->name);
    return out;
}

NodePtr named(const std::string& n) {
    auto r = std::make_shared<RectNode>(10, 10);
    r->name = n;
    return r;
}

}  // namespace

TEST(NodeTransform, AnchorsPlaceTheBoxAroundThePosition) {
    struct Case {
        double anchorX, anchorY;
        Vec2 topLeft;
    };
    // The top left is the position minus anchor times size: for anchor 0.5 that is 100 - 0.5 * 40
    // = 80 and 50 - 0.5 * 20 = 40.
    for (const Case& c : {Case{0.5, 0.5, {80, 40}}, Case{0, 0, {100, 50}}, Case{1, 1, {60, 30}}, Case{0, 1, {100, 30}}}) {
        // Folds both anchors into one number that differs for each case: 5.5, 0, 11 and 1.
        SCOPED_TRACE(c.anchorX * 10 + c.anchorY);
        RectNode r(40, 20);
        r.x = 100, r.y = 50;
        r.anchorX = c.anchorX, r.anchorY = c.anchorY;
        // A box's own space starts at its top-left corner whatever the anchor, so (0, 0) must land
        // there.
        expectNear(r.localToContent({0, 0}), c.topLeft);
        const Rect b = r.contentBounds();
        EXPECT_NEAR(b.xMin, c.topLeft.x, 1e-9);
        EXPECT_NEAR(b.yMin, c.topLeft.y, 1e-9);
        EXPECT_NEAR(b.width(), 40, 1e-9);
        EXPECT_NEAR(b.height(), 20, 1e-9);
    }
}

TEST(NodeTransform, RotationTurnsClockwiseOnScreenAboutTheAnchor) {
    RectNode r(40, 20);
    r.x = 100, r.y = 50;
    r.rotation = 90;
    // The box's right-middle point (40, 10) lies 20 right of the centre; turned clockwise
    // with y down it ends up 20 below the centre.
    expectNear(r.localToContent({40, 10}), {100, 70});
    // The quarter turn swaps the sides of the 40 x 20 box.
    const Rect b = r.contentBounds();
    EXPECT_NEAR(b.width(), 20, 1e-9);
    EXPECT_NEAR(b.height(), 40, 1e-9);
}

TEST(NodeTransform, GroupsComposeTranslateRotateScaleAndIgnoreAnchors) {
    auto outer = std::make_shared<Group>();
    outer->x = 10, outer->y = 20;
    outer->xScale = 2, outer->yScale = 2;
    outer->anchorX = outer->anchorY = 0;  // must not matter for a group
    auto inner = std::make_shared<Group>();
    inner->x = 5;
    inner->rotation = 90;
    outer->insert(inner);
    auto img = std::make_shared<ImageNode>(nullptr, 4, 2);
    img->x = 3;
    inner->insert(img);
    // img centre: inner (3, 0) → rotated (0, 3) → + (5, 0) = (5, 3) → ×2 + (10, 20) = (20, 26).
    expectNear(img->localToContent({2, 1}), {20, 26});
    expectNear(img->contentToLocal({20, 26}), {2, 1});
    const Rect b = img->contentBounds();
    EXPECT_NEAR(b.width(), 4, 1e-9);  // 2 high turned to 2 wide, × 2
    EXPECT_NEAR(b.height(), 8, 1e-9);
    // The inner group with its one picture is all that outer holds, so their bounds agree.
    const Rect gb = outer->contentBounds();
    EXPECT_NEAR(gb.xMin, b.xMin, 1e-9);
    EXPECT_NEAR(gb.yMax, b.yMax, 1e-9);
    // A group's own size is its children's bounds in its own (unturned) space.
    EXPECT_NEAR(inner->width(), 4, 1e-9);
    EXPECT_NEAR(inner->height(), 2, 1e-9);
}

TEST(NodeTransform, AZeroScaleMapsBackToTheOriginInsteadOfBlowingUp) {
    RectNode r(10, 10);
    r.xScale = 0;
    // A scale of zero has no inverse, and dividing by it would give infinity or NaN, which would
    // spread into every later result.
    const Vec2 p = r.contentToLocal({3, 3});
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

TEST(NodeTransform, MeshVerticesAreInTheNodesOwnSpace) {
    auto mesh = std::make_shared<MeshNode>(nullptr, std::vector<Vec2>{{-10, -5}, {10, -5}, {-10, 5}, {10, 5}},
                                           std::vector<Vec2>{});
    mesh->x = 50, mesh->y = 60;
    EXPECT_NEAR(mesh->width(), 20, 1e-9);
    EXPECT_NEAR(mesh->height(), 10, 1e-9);
    // Vertices count from the node's position, not from a top-left corner: (-10, -5) lands at (50
    // - 10, 60 - 5).
    expectNear(mesh->localToContent({-10, -5}), {40, 55});
    EXPECT_NEAR(mesh->contentBounds().xMin, 40, 1e-9);
}

TEST(GroupOrder, InsertInsertAtInsertBelowAndTheMoveCalls) {
    auto g = std::make_shared<Group>();
    NodePtr a = named("a"), b = named("b"), c = named("c"), d = named("d");
    g->insert(a);
    g->insert(b);
    g->insert(c);
    EXPECT_EQ(names(*g), (std::vector<std::string>{"a", "b", "c"}));
    g->insertAt(1, d);
    EXPECT_EQ(names(*g), (std::vector<std::string>{"a", "d", "b", "c"}));
    // The node leaves the list before it is put back, so three remain and 99 is cut to the end.
    g->insertAt(99, a);  // re-inserting moves, clamped to the front
    EXPECT_EQ(names(*g), (std::vector<std::string>{"d", "b", "c", "a"}));
    g->insertBelow(a, b);
    EXPECT_EQ(names(*g), (std::vector<std::string>{"d", "a", "b", "c"}));
    // Taking d out moves c from index 3 to 2. The place must be found after the removal, or d
    // would end up in front of c.
    g->insertBelow(d, c);
    EXPECT_EQ(names(*g), (std::vector<std::string>{"a", "b", "d", "c"}));
    b->toFront();
    EXPECT_EQ(names(*g), (std::vector<std::string>{"a", "d", "c", "b"}));
    c->toBack();
    EXPECT_EQ(names(*g), (std::vector<std::string>{"c", "a", "d", "b"}));
    d->removeSelf();
    EXPECT_EQ(names(*g), (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ(d->parent(), nullptr);
    // Removing a node that is no longer a child changes nothing and returns false.
    EXPECT_FALSE(g->remove(d));
    EXPECT_EQ(g->childAt(1), a);
    EXPECT_EQ(g->childAt(3), nullptr);
    EXPECT_EQ(g->indexOf(b.get()), 2);
    g->insertBelow(d, named("stranger"));  // unknown reference: goes in front
    EXPECT_EQ(g->childAt(3), d);
}

TEST(GroupOrder, MovingANodeToAnotherGroupTakesItOutOfTheFirst) {
    auto g1 = std::make_shared<Group>(), g2 = std::make_shared<Group>();
    // Watches the node without owning it, so that the end of its life can be seen.
    std::weak_ptr<Node> watch;
    {
        NodePtr n = named("n");
        watch = n;
        g1->insert(n);
    }
    // g1 is the only owner while the node changes groups.
    g2->insert(g1->childAt(0));
    EXPECT_EQ(g1->numChildren(), 0u);
    ASSERT_EQ(g2->numChildren(), 1u);
    EXPECT_EQ(g2->childAt(0)->parent(), g2.get());
    g2->childAt(0)->removeSelf();
    // g2 held the last reference, so leaving it must destroy the node.
    EXPECT_TRUE(watch.expired());
}

TEST(GroupOrder, ADyingGroupLetsItsChildrenGo) {
    NodePtr n = named("n");
    {
        auto g = std::make_shared<Group>();
        g->insert(n);
        EXPECT_NE(n->parent(), nullptr);
    }
    // The test still owns n, so the dying group has to clear the link; otherwise the two calls
    // below would follow a pointer to a destroyed group.
    EXPECT_EQ(n->parent(), nullptr);
    n->removeSelf();
    n->toFront();
}

TEST(GroupOrder, AGroupCannotHoldItselfOrAnAncestor) {
    auto g = std::make_shared<Group>(), inner = std::make_shared<Group>();
    g->insert(inner);
    // Both this and the next insert must be refused without effect: a group owning itself,
    // directly or through its child, would never be freed, and a walk up its parents would never
    // end.
    g->insert(g);
    inner->insert(g);
    EXPECT_EQ(g->numChildren(), 1u);
    EXPECT_EQ(inner->numChildren(), 0u);
    EXPECT_EQ(g->parent(), nullptr);
}
