// Painting in the editor: what a finger lays on the layers with each brush and colour, the
// colour strip's refusals, undo across the layers.
#include <cmath>

#include "paint_test_fixture.h"
#include "studio/paint/paint_rules.h"

namespace morvel::studio {
namespace {

using Paint = PaintFixture;

// The width scales with the layer and shrinks with the zoom, width at R 1500 × R / 1500 / zoom:
// brush 1 goes from 52 to 26 at zoom 2, brush 2 from 100 to 66.7 at R 1000.
TEST_F(Paint, TheSmoothPenIsNarrowerWhenTheCanvasIsZoomed) {
    struct Case {
        int resolution;
        double zoom;
        int brush;
        double width;
    };
    for (const Case c : {Case{1500, 1, 1, 52}, Case{1500, 2, 1, 26}, Case{1000, 1, 2, 100.0 * 1000 / 1500},
                         Case{1500, 1, 3, 190}}) {
        SCOPED_TRACE(testing::Message() << "R " << c.resolution << " zoom " << c.zoom << " brush " << c.brush);
        start(nullptr, c.resolution);
        choose("black", c.brush);
        stroke({{0, 0}, {40, 0}}, false, c.zoom);
        const auto o = objects();
        // At least three, because a joint disc may follow: 40 units pass three tenths of a 52 wide
        // line (15.6) but not of a 190 wide one (57).
        ASSERT_GE(o.size(), 3u);
        EXPECT_EQ(o[1]["kind"], "line");
        EXPECT_NEAR(o[1]["lineWidth"].get<double>(), c.width, 1e-9);
        EXPECT_NEAR(o[0]["w"].get<double>(), c.width, 1e-6) << "the start disc is as wide as the line";
    }
}

TEST_F(Paint, ASmoothPenJointComesOnlyAfterThreeTenthsOfTheWidth) {
    // Brush 1 at R 1500 and zoom 1 is 52 wide: a joint disc after more than 15.6 units.
    for (const auto [travel, joint] : {std::pair{15.5, false}, std::pair{15.7, true}}) {
        SCOPED_TRACE(travel);
        start();
        choose("black", 1);
        stroke({{0, 0}, {travel, 0}});
        const auto o = objects();
        // start disc, line, end disc, and the joint when there is one
        ASSERT_EQ(o.size(), joint ? 4u : 3u);
        // The finger lifts where it last moved to, so the Ended touch must add neither a line nor
        // a second joint. The joint is listed after the end disc, hence index 3.
        EXPECT_DOUBLE_EQ(o[2]["x"].get<double>(), travel) << "the end disc follows the finger";
        if (joint) EXPECT_DOUBLE_EQ(o[3]["x"].get<double>(), travel);
    }
}

TEST_F(Paint, StampsFollowTheFingerOneForEveryTenUnitsOnALargeLayer) {
    start();
    choose("black", 4);
    stroke({{0, 0}, {100, 50}});
    const auto o = objects();
    // The touch down lays one stamp, the move 1 + 0.1 × (100 + 50) = 16 more, and the lift none.
    // The distance is the sum of both axes; the straight length of 111.8 would give only 13 when
    // rounded up.
    ASSERT_EQ(o.size(), 1u + 16u);
    for (size_t k = 1; k <= 16; ++k) {
        EXPECT_NEAR(o[k]["x"].get<double>(), 100.0 * k / 16, 1e-9);
        EXPECT_NEAR(o[k]["y"].get<double>(), 50.0 * k / 16, 1e-9);
        EXPECT_EQ(o[k]["kind"], "brush");
        EXPECT_DOUBLE_EQ(o[k]["w"].get<double>(), 120 * 1.5);
    }
    // A smaller layer stamps more densely in its own units: 1 + 0.1 × 150 × 1500 / 1000.
    EXPECT_EQ(stampCount({0, 0}, {100, 50}, false, 1000), 24);  // 1 + 22.5, rounded up
}

TEST_F(Paint, StampSidesFollowTheBrushAndTheColour) {
    struct Case {
        const char* colour;
        int brush;
        double side;
    };
    // At R 1000 and zoom 1.
    for (const Case c : {Case{"mustard", 1, 80.8}, Case{"gold", 4, 102}, Case{"image", 1, 36}, Case{"sunrise", 3, 130},
                         Case{"rainbow", 4, 60}, Case{"black", 4, 120}, Case{"eraser", 4, 120}, Case{"eye", 3, 160}}) {
        SCOPED_TRACE(c.colour);
        const EditorColor& colour = editorColorData()[static_cast<size_t>(colorIndex(c.colour))];
        EXPECT_NEAR(stampSide(colour, c.brush, 1, 1000), c.side, 1e-9);
        // Eyes look the same at any zoom; everything else paints finer when zoomed.
        EXPECT_NEAR(stampSide(colour, c.brush, 2, 1000), std::string(c.colour) == "eye" ? c.side : c.side / 2, 1e-9);
    }
}

TEST_F(Paint, AnEyeIsAWhiteOnTheObjectAndAPupilOnTheEyeLayer) {
    struct Case {
        int brush;
        double whiteW, whiteH, pupil;
    };
    // At R 1500: brush 4's white is 1.4 times as wide as high, its pupil as high as the white.
    for (const Case c : {Case{4, 1.4 * 180, 180, 180}, Case{1, 150, 150, 0.65 * 150}, Case{5, 180, 180, 180}}) {
        SCOPED_TRACE(c.brush);
        start(nullptr, 1500, 300);
        choose("eye", c.brush);
        // Zoom 2 halves the side of other stamps, but the expected sizes here are those of zoom 1:
        // brush 4's white stays 1.4 × 180 = 252 wide.
        session->canvasTouch(game::TouchPhase::Began, {10, 20}, {}, true, 2);
        session->canvasTouch(game::TouchPhase::Moved, {60, -30}, {}, true, 2);
        session->canvasTouch(game::TouchPhase::Ended, {60, -30}, {}, true, 2);
        const auto o = objects();
        ASSERT_EQ(o.size(), 2u) << "an eye moves with the finger, it is not stamped again";
        EXPECT_EQ(o[0]["layer"], "foreground") << "eyes go on the object even with the background tool";
        EXPECT_NEAR(o[0]["w"].get<double>(), c.whiteW, 1e-9);
        EXPECT_NEAR(o[0]["h"].get<double>(), c.whiteH, 1e-9);
        EXPECT_EQ(o[1]["layer"], "eyes");
        EXPECT_NEAR(o[1]["w"].get<double>(), c.pupil, 1e-9);
        for (const auto& part : o) EXPECT_EQ(part["x"], 60.0);
        EXPECT_TRUE(session->paintedEyes());
        EXPECT_TRUE(layers.eyes->visible);
    }
}

// The dots lie on a straight line between the first point and the finger, so the middle point
// (500, 300) leaves no trace. Index 0 is at the finger and 199 at the start. 200 dots make 199
// gaps, which for (199, -398) gives steps of exactly 1 and 2 units.
TEST_F(Paint, TheLineBrushLaysItsDotsFromTheStartToTheFinger) {
    start();
    choose("red", 5);
    stroke({{0, 0}, {500, 300}, {199, -398}});
    const auto o = objects();
    ASSERT_EQ(o.size(), 200u) << "a line-brush stroke always holds 200 dots";
    EXPECT_EQ(o[0]["x"], 199.0);
    EXPECT_EQ(o[199]["x"], 0.0);
    EXPECT_NEAR(o[1]["x"].get<double>(), 198, 1e-9);
    EXPECT_NEAR(o[1]["y"].get<double>(), -396, 1e-9);
    EXPECT_EQ(o[0]["w"], 64.0);
}

TEST_F(Paint, TheRainbowIsBackAtItsFirstStopAfter500Pieces) {
    start(nullptr, 1500, 300);
    choose("rainbow", 4);
    // 1 square at the start, then 499 and one more: the 501st is piece 1 of the next run.
    session->canvasTouch(game::TouchPhase::Began, {0, 0}, {}, false, 1);
    // 4980 units give 1 + 498 = 499 squares. The next move has no length and still lays one, which
    // brings the total to 1 + 499 + 1 = 501 and the last index to 500.
    session->canvasTouch(game::TouchPhase::Moved, {4980, 0}, {}, false, 1);
    session->canvasTouch(game::TouchPhase::Moved, {4980, 0}, {}, false, 1);
    session->canvasTouch(game::TouchPhase::Ended, {4980, 0}, {}, false, 1);
    const auto o = objects();
    ASSERT_EQ(o.size(), 501u);
    const std::vector<int> first{247, 54, 35};
    EXPECT_EQ(o[0]["tint"].get<std::vector<int>>(), first);
    // Guards against a tint that never changes, which would pass the checks on both ends of the
    // run.
    EXPECT_NE(o[1]["tint"].get<std::vector<int>>(), first);
    EXPECT_EQ(o[500]["tint"].get<std::vector<int>>(), first);
    const EditorColor& rainbow = editorColorData()[static_cast<size_t>(colorIndex("rainbow"))];
    for (int step : {0, 500, 1000}) {
        const Color c = gradientColor(rainbow, step);
        EXPECT_NEAR(c.r * 255, rainbow.stops[0][0], 1e-3);
        EXPECT_NEAR(c.g * 255, rainbow.stops[0][1], 1e-3);
        EXPECT_NEAR(c.b * 255, rainbow.stops[0][2], 1e-3);
    }
    // Halfway through a run of six stops lies halfway between the third and the fourth.
    const Color half = gradientColor(rainbow, 250);
    // Six stops bound five equal parts of 100 steps, so step 250 is at 2.5, midway between indexes
    // 2 and 3. If the last stop blended back into the first there would be six parts, and step 250
    // would fall on index 3 itself.
    EXPECT_NEAR(half.g * 255, (rainbow.stops[2][1] + rainbow.stops[3][1]) / 2.0, 1e-3);
}

TEST_F(Paint, AMoveOfATouchThatDidNotBeginOnTheCanvasPaintsNothing) {
    start();
    session->canvasTouch(game::TouchPhase::Moved, {0, 0}, {}, false, 1);
    session->canvasTouch(game::TouchPhase::Moved, {80, 0}, {}, false, 1);
    EXPECT_TRUE(objects().empty());
    EXPECT_TRUE(session->nothingPainted());
    // Nor do the moves after a touch was cancelled.
    session->canvasTouch(game::TouchPhase::Began, {0, 0}, {}, false, 1);
    session->canvasTouch(game::TouchPhase::Cancelled, {0, 0}, {}, false, 1);
    // Counted after the cancel, because the touch down may already have laid something; only
    // growth from here on is a failure.
    const size_t painted = objects().size();
    session->canvasTouch(game::TouchPhase::Moved, {300, 0}, {}, false, 1);
    EXPECT_EQ(objects().size(), painted);
    EXPECT_FALSE(session->drawing());
}

// Undo hides objects instead of removing them, so indexes hold through the whole test: 0 is the
// object's stroke, 1 the background's, and the stroke made after both undos lands at 2.
TEST_F(Paint, UndoTakesStrokesBackAcrossBothLayersAndThenDims) {
    start();
    choose("black", 4);
    stroke({{0, 0}});
    stroke({{100, 0}}, true);
    EXPECT_TRUE(session->paintedOnBackground());
    auto visible = [&](size_t i) { return objects()[i]["visible"].get<bool>(); };
    tap(undoButton());
    EXPECT_TRUE(visible(0));
    EXPECT_FALSE(visible(1)) << "the last stroke, on the background, goes first";
    EXPECT_TRUE(session->dump()["undoAvailable"].get<bool>());
    tap(undoButton());
    EXPECT_FALSE(visible(0));
    EXPECT_TRUE(session->nothingPainted());
    EXPECT_FALSE(session->dump()["undoAvailable"].get<bool>()) << "the button dims after the last undo";
    // A dim button takes no taps; a new stroke begins after the hidden objects.
    EXPECT_FALSE(session->controlsTouch(game::TouchPhase::Began, undoButton()));
    stroke({{5, 5}});
    EXPECT_EQ(objects().size(), 3u);
    EXPECT_TRUE(visible(2));
    EXPECT_TRUE(session->dump()["undoAvailable"].get<bool>());
}

TEST_F(Paint, ARefusedColourShowsWhyAndKeepsTheCurrentOne) {
    struct Case {
        const char* colour;
        std::string title, message;
    };
    for (const Case& c : {Case{"light pink", "Color Locked", "This color will be unlocked when you reach level 20."},
                          Case{"image", "Image Paint", "To paint with this color, you have to open an image first."}}) {
        SCOPED_TRACE(c.colour);
        // At progress 1 light pink fails its level 20 condition. The image colour is tried at 300,
        // so that the missing picture and not the level is the reason for the refusal.
        start(nullptr, 1500, c.title == "Image Paint" ? 300 : 1);
        tap(swatch(c.colour));
        const platform::Alert* alert = ctx().alerts.current();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->title, c.title);
        EXPECT_EQ(alert->message, c.message);
        EXPECT_EQ(session->dump()["color"], "black");
    }
    // Once the image tool delivered a picture, the image colour is taken.
    session->setReferenceAvailable();
    // The refusal's alert is still up; unless it is dismissed, the null check below fails even
    // when the colour is taken.
    ctx().alerts.dismiss();
    tap(swatch("image"));
    EXPECT_EQ(ctx().alerts.current(), nullptr);
    EXPECT_EQ(session->dump()["color"], "image");
}

TEST_F(Paint, ImagePaintWaitsForARefillAfterTheReferenceWasSavedAgain) {
    start(nullptr, 1500, 300);
    session->setReferenceAvailable();
    choose("image", 2);
    stroke({{0, 0}});
    choose("black", 2);
    stroke({{0, 0}});
    // Collects the fill state of the objects that carry one. The black stroke has none, so the
    // expected lists hold a single entry, the image stroke's.
    auto fills = [&] {
        std::vector<std::string> out;
        for (const auto& o : objects())
            if (o.contains("fill")) out.push_back(o["fill"]);
        return out;
    };
    EXPECT_EQ(fills(), std::vector<std::string>{"active"});
    // The stroke keeps its place while it waits: the list has one entry at each stage, and only
    // its state goes from active to waiting and back.
    session->resetEverythingWithRefImage();
    EXPECT_EQ(fills(), std::vector<std::string>{"waiting"});
    session->refillFromReference();
    EXPECT_EQ(fills(), std::vector<std::string>{"active"});
}

}  // namespace
}  // namespace morvel::studio
