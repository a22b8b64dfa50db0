// The editor's placement rule and the numbers of its size buttons, zoom and eyes.
#include <gtest/gtest.h>

#include "studio/editor/canvas/editor_geometry.h"

namespace morvel::studio {
namespace {

struct PlacementCase {
    const char* label;
    double px, py, pw;
    Placement want;
};

TEST(PlacementRule, TheObjectsRightEdgeStaysOnScreenAndThePreviewCentresIt) {
    const PlacementCase cases[] = {
        // The default record (x 300, size 300) as the preview shows it: 240, 240.
        {"default", 240, 0, 240, {300, 0, 300, 0.8 * 1.02 * 370 / 360, std::min(1.0, 0.8 * 1.02 * 370 / 360 * 1.21), 0}},
        // Close to the pan and small: the zoom stops at 1.
        {"near", 50, 100, 100, {62.5, 125, 125, 1, 1, -50}},
        // Far right and large: zoomed out, the preview shrinks with it.
        {"far", 1000, -400, 700, {1250, -500, 875, 301.92 / 1350, 301.92 / 1350 * 1.21, 0.5 * 400 * 301.92 / 1350 * 1.21}},
        // Left of the pan: no zoom past 1, however the sum falls.
        {"left of the pan", -300, 0, 100, {-375, 0, 125, 1, 1, 0}},
    };
    for (const auto& c : cases) {
        const Placement p = placementFor(c.px, c.py, c.pw);
        EXPECT_NEAR(p.x, c.want.x, 1e-9) << c.label;
        EXPECT_NEAR(p.y, c.want.y, 1e-9) << c.label;
        EXPECT_NEAR(p.size, c.want.size, 1e-9) << c.label;
        EXPECT_NEAR(p.scale, c.want.scale, 1e-9) << c.label;
        EXPECT_NEAR(p.previewZoom, c.want.previewZoom, 1e-9) << c.label;
        EXPECT_NEAR(p.previewY, c.want.previewY, 1e-9) << c.label;
        EXPECT_LE(p.scale, 1) << c.label;
    }
    // In stage units the zoom is 377.4 / (x + size / 2).
    const Placement p = placementFor(400, 0, 200);
    EXPECT_NEAR(p.scale, 377.4 / (p.x + p.size / 2), 1e-9);
}

TEST(PlacementRule, TheSizeButtonsStopAtTheirLimitsAndADragIsKeptInside) {
    struct SizeCase {
        double pw;
        std::optional<double> smaller, bigger;
    };
    for (const SizeCase& c : {SizeCase{100, std::nullopt, 100 / 0.9}, SizeCase{100.5, 90.45, 100.5 / 0.9},
                              SizeCase{700, 630, std::nullopt}, SizeCase{699, 629.1, 699 / 0.9}}) {
        const auto s = smallerPreviewWidth(c.pw), b = biggerPreviewWidth(c.pw);
        ASSERT_EQ(s.has_value(), c.smaller.has_value()) << c.pw;
        ASSERT_EQ(b.has_value(), c.bigger.has_value()) << c.pw;
        if (s) EXPECT_NEAR(*s, *c.smaller, 1e-9) << c.pw;
        if (b) EXPECT_NEAR(*b, *c.bigger, 1e-9) << c.pw;
    }
    // Shrinking from the largest size ends within one step of 100, never below 90.
    double pw = 700;
    while (auto s = smallerPreviewWidth(pw)) pw = *s;
    EXPECT_GT(pw, 90);
    EXPECT_LE(pw, 100);
    struct DragCase {
        Vec2 in, out;
    };
    for (const DragCase& c : {DragCase{{0, 0}, {50, 0}}, DragCase{{2000, -900}, {1000, -400}},
                              DragCase{{500, 450}, {500, 400}}, DragCase{{60, -399}, {60, -399}}}) {
        const Vec2 v = clampPreviewDrag(c.in);
        EXPECT_EQ(v.x, c.out.x);
        EXPECT_EQ(v.y, c.out.y);
    }
}

TEST(PlacementRule, ThePhotoSizeButtonsStopAt400And2000ReferenceUnits) {
    EXPECT_FALSE(smallerPhotoScale(0.4, 400));
    EXPECT_NEAR(*smallerPhotoScale(1, 1000), 0.9, 1e-12);
    EXPECT_FALSE(biggerPhotoScale(2, 2000));
    EXPECT_NEAR(*biggerPhotoScale(1, 1000), 1 / 0.9, 1e-12);
}

TEST(EditorZoom, TheZoomedCanvasRunsAgainstTheFingerWithinAHalfSide) {
    const double c = 200;
    struct Case {
        double finger, want;
    };
    // Finger at the canvas's left edge: the canvas stands at its rightmost; centre: centred.
    for (const Case& k : {Case{c - 185, c + 185}, Case{c, c}, Case{c + 185, c - 185}, Case{c + 50, c - 2 * 222 * 50 / 370.0},
                          Case{-1000, c + 185}, Case{1000, c - 185}})
        EXPECT_NEAR(zoomedCanvasPosition(k.finger, c), k.want, 1e-9) << k.finger;
}

TEST(EditorEyes, TheEyesLookThreePercentOfTheWayAndAtMostSixUnits) {
    struct Case {
        Vec2 in, out;
    };
    for (const Case& c : {Case{{100, 0}, {3, 0}}, Case{{0, -150}, {0, -4.5}}, Case{{600, 800}, {3.6, 4.8}},
                          Case{{0, 0}, {0, 0}}}) {
        const Vec2 v = eyeOffset(c.in);
        EXPECT_NEAR(v.x, c.out.x, 1e-12);
        EXPECT_NEAR(v.y, c.out.y, 1e-12);
    }
}

}  // namespace
}  // namespace morvel::studio
