/*
 * Checks the tracer that turns an alpha mask into closed polygons, by drawing synthetic masks and
 * comparing the outlines with what is known of each shape. Small painters build the masks, and a
 * table pairs each mask with trace options and the expected numbers of outlines and holes. Two
 * parameterized tests run over that table: one checks counts, winding and bounds, the other
 * measures distances to the true texel border. The remaining tests cover exact corners,
 * thresholds, ordering, limits, row layouts and refused input. Tests that capture log lines
 * replace the global log observer and must reset it before they end.
 */
#include "physics/outline_tracer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "base/log.h"

namespace morvel::physics {
namespace {

/// A tight alpha mask, drawn with a coverage function (0 … 1 per texel).
struct Mask {
    // Texels are stored row by row without padding, so the width is also the row stride handed to
    // the tracer.
    int w = 0, h = 0;
    std::vector<uint8_t> a;
    Mask(int w_, int h_) : w(w_), h(h_), a(size_t(w_) * h_, 0) {}
    // Unlike the reading function below, this does no range check, so painters must stay inside
    // the mask.
    uint8_t& at(int x, int y) { return a[size_t(y) * w + x]; }
    // Outside the mask counts as transparent, which lets the border search look one texel past
    // each side.
    uint8_t get(int x, int y) const { return (x < 0 || y < 0 || x >= w || y >= h) ? 0 : a[size_t(y) * w + x]; }
    std::vector<std::vector<Vec2>> trace(const TraceOptions& o = {}) const { return traceOutlines(a.data(), w, h, w, o); }
};

/// Antialiased disc: coverage falls from 1 to 0 over one texel across the rim.
void disc(Mask& m, double cx, double cy, double r) {
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            // Distances are taken from texel centres, hence the half added to each index.
            double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            // With a radius of 40, a texel centre at distance 39.5 gets full coverage, one at 40
            // gets a half, stored as 128, and one at 40.5 gets none.
            double c = cut(r - d + 0.5, 0, 1);
            // Taking the larger value lets shapes overlap without a soft rim dimming what is
            // already drawn.
            m.at(x, y) = std::max<uint8_t>(m.at(x, y), uint8_t(std::lround(c * 255)));
        }
}

// The right and bottom limits are exclusive. Values are overwritten rather than merged, so a value
// of 0 cuts a piece out of an earlier shape.
void rect(Mask& m, int x0, int y0, int x1, int y1, uint8_t v = 255) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) m.at(x, y) = v;
}

Mask emptyMask() { return Mask(40, 30); }
Mask fullMask() {
    Mask m(40, 30);
    rect(m, 0, 0, 40, 30);
    return m;
}
Mask pixelMask() {
    Mask m(20, 20);
    m.at(7, 11) = 255;
    return m;
}
Mask discMask() {
    Mask m(120, 120);
    disc(m, 60, 60, 40);
    return m;
}
Mask ringMask() {
    Mask m(120, 120);
    disc(m, 60, 60, 45);
    Mask hole(120, 120);
    disc(hole, 60, 60, 25);
    // Inverting the smaller disc and taking the minimum leaves both the inner and the outer rim
    // antialiased.
    for (size_t i = 0; i < m.a.size(); ++i) m.a[i] = uint8_t(std::min<int>(m.a[i], 255 - hole.a[i]));
    return m;
}
Mask twoBlobs() {
    Mask m(160, 80);
    disc(m, 40, 40, 25);
    rect(m, 100, 20, 140, 60);
    return m;
}
Mask borderBlob() {
    // A disc cut by the top-left corner and a bar along the whole bottom edge.
    Mask m(100, 100);
    disc(m, 10, 5, 30);
    rect(m, 0, 90, 100, 100);
    return m;
}
Mask manyBlobs() {
    Mask m(250, 250);
    // Centres lie 50 texels apart and radii run from 15 to 17, so neighbours keep a gap of at
    // least 16 texels and the 25 discs stay separate.
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) disc(m, 25 + 50 * i, 25 + 50 * j, 15 + (i + j) % 3);
    return m;
}
Mask checkerboard() {
    Mask m(16, 16);
    // Opaque texels touch only at their corners here. The table expects a single outline, so
    // diagonal contact must join texels into one region.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) m.at(x, y) = ((x + y) % 2) ? 255 : 0;
    return m;
}
Mask lShape() {
    Mask m(90, 70);
    // The two bars overlap at the bottom left and form one region, while the disc ends above the
    // lower bar and to the right of the upright one, giving two outlines.
    rect(m, 10, 5, 30, 60);
    rect(m, 10, 45, 80, 60);
    disc(m, 65, 20, 12);
    return m;
}

/// An antialiased stroke of the given width along a polyline, as a finger paints one.
void stroke(Mask& m, const std::vector<Vec2>& line, double width) {
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            // Starting from infinity, a line with fewer than two points draws nothing.
            double d = INFINITY;
            for (size_t k = 0; k + 1 < line.size(); ++k) {
                Vec2 a = line[k], b = line[k + 1];
                double dx = b.x - a.x, dy = b.y - a.y;
                // Clamping the projection to the segment gives round ends and joints. Consecutive
                // points must differ, because the squared length is the divisor.
                double t = cut(((x + 0.5 - a.x) * dx + (y + 0.5 - a.y) * dy) / (dx * dx + dy * dy), 0, 1);
                d = std::min(d, std::hypot(x + 0.5 - a.x - t * dx, y + 0.5 - a.y - t * dy));
            }
            double c = cut(width / 2 - d + 0.5, 0, 1);
            m.at(x, y) = std::max<uint8_t>(m.at(x, y), uint8_t(std::lround(c * 255)));
        }
}
Mask thinStrokes() {
    // A slanted straight line, an arc and a wave, 1.5, 2 and 3 texels wide, apart.
    Mask m(160, 160);
    stroke(m, {{10, 10}, {150, 40}}, 1.5);
    std::vector<Vec2> arc, wave;
    // The arc spans heights of about 50 to 90 and the wave 132 to 148, so neither touches the
    // other or the slanted line.
    for (int k = 0; k <= 40; ++k) arc.push_back({80 + 50 * std::cos(0.2 + 2.6 * k / 40), 40 + 50 * std::sin(0.2 + 2.6 * k / 40)});
    for (int k = 0; k <= 60; ++k) wave.push_back({10 + 140.0 * k / 60, 140 + 8 * std::sin(12.0 * k / 60)});
    stroke(m, arc, 2);
    stroke(m, wave, 3);
    return m;
}
Mask star() {
    // Twelve sharp points: long straight flanks between tips and notches.
    Mask m(140, 140);
    std::vector<Vec2> poly;
    // Corners alternate between radius 62 for the tips and 30 for the notches, 15 degrees apart.
    for (int i = 0; i < 24; ++i) {
        double r = i % 2 ? 30 : 62, th = M_PI * i / 12;
        poly.push_back({70 + r * std::cos(th), 70 + r * std::sin(th)});
    }
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            double px = x + 0.5, py = y + 0.5, d = INFINITY;
            bool in = false;
            for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
                Vec2 a = poly[j], b = poly[i];
                // Even-odd test: each edge crossed to the right of the point flips the state.
                // Horizontal edges fail the first half of the condition, so the division by the
                // height difference is never by zero.
                if ((a.y > py) != (b.y > py) && px < a.x + (py - a.y) / (b.y - a.y) * (b.x - a.x)) in = !in;
                double dx = b.x - a.x, dy = b.y - a.y, t = cut(((px - a.x) * dx + (py - a.y) * dy) / (dx * dx + dy * dy), 0, 1);
                d = std::min(d, std::hypot(px - a.x - t * dx, py - a.y - t * dy));
            }
            // The distance counts as positive inside and negative outside, so coverage passes one
            // half exactly on the edge.
            m.at(x, y) = uint8_t(std::lround(cut((in ? d : -d) + 0.5, 0, 1) * 255));
        }
    return m;
}

// Holds a function that draws the mask rather than the mask itself, so each test builds its own
// copy.
struct MaskCase {
    std::string name;
    std::function<Mask()> make;
    TraceOptions options;
    int outlines;
    int holes;  // outlines with negative area
};

TraceOptions withHoles() {
    TraceOptions o;
    o.includeHoles = true;
    return o;
}
// With no minimum area even a single texel keeps its outline.
TraceOptions keepSpecks() {
    TraceOptions o;
    o.minArea = 0;
    return o;
}

const std::vector<MaskCase>& maskCases() {
    static const std::vector<MaskCase> cases = {
        {"empty", emptyMask, {}, 0, 0},
        {"full", fullMask, {}, 1, 0},
        {"pixelDroppedAsSpeck", pixelMask, {}, 0, 0},
        {"pixelKept", pixelMask, keepSpecks(), 1, 0},
        {"disc", discMask, {}, 1, 0},
        {"ringOuterOnly", ringMask, {}, 1, 0},
        {"ringWithHole", ringMask, withHoles(), 2, 1},
        {"twoBlobs", twoBlobs, {}, 2, 0},
        {"blobsAtBorder", borderBlob, {}, 2, 0},
        {"manyBlobs", manyBlobs, {}, 25, 0},
        {"checkerboardIsOneDiagonalRegion", checkerboard, {}, 1, 0},
        {"lShapeAndDisc", lShape, {}, 2, 0},
        {"thinStrokes", thinStrokes, {}, 3, 0},
        {"star", star, {}, 1, 0},
    };
    return cases;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// case type. Without it a failure would print the case as raw bytes.
void PrintTo(const MaskCase& c, std::ostream* os) { *os << c.name; }

class TraceTable : public ::testing::TestWithParam<MaskCase> {};

/// Unit texel edges between opaque and transparent texels (outside the mask is transparent).
std::vector<std::pair<Vec2, Vec2>> trueBoundary(const Mask& m, int threshold) {
    std::vector<std::pair<Vec2, Vec2>> edges;
    auto on = [&](int x, int y) { return m.get(x, y) >= threshold; };
    // Starting at -1 catches borders on the left and top sides of the mask: an opaque texel at (0,
    // 0) differs from its neighbour at x = -1, which adds the edge from (0, 0) to (0, 1).
    for (int y = -1; y <= m.h; ++y)
        for (int x = -1; x <= m.w; ++x) {
            if (on(x, y) != on(x + 1, y)) edges.push_back({{x + 1.0, double(y)}, {x + 1.0, y + 1.0}});
            if (on(x, y) != on(x, y + 1)) edges.push_back({{double(x), y + 1.0}, {x + 1.0, y + 1.0}});
        }
    return edges;
}

double distToSegment(Vec2 p, Vec2 a, Vec2 b) {
    double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    // A segment of zero length is treated as a point, which avoids dividing by zero.
    double t = l2 > 0 ? cut(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0, 1) : 0;
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

/// Lines the tracer logs while one trace runs (it logs only trouble).
std::vector<std::string> loggedWhile(const std::function<void()>& work) {
    std::vector<std::string> lines;
    logging::setQuiet(true);
    // The observer refers to the local list, so it must be removed before this function returns.
    logging::setObserver([&](const std::string& l) { lines.push_back(l); });
    work();
    logging::setObserver(nullptr);
    logging::setQuiet(false);
    return lines;
}

TEST_P(TraceTable, CountsClosednessWindingAndBounds) {
    const MaskCase& c = GetParam();
    Mask m = c.make();
    std::vector<std::vector<Vec2>> outlines;
    // The outlines are assigned inside the callback so that the same trace yields both the result
    // and its log lines.
    EXPECT_TRUE(loggedWhile([&] { outlines = m.trace(c.options); }).empty());
    ASSERT_EQ(int(outlines.size()), c.outlines);
    int holes = 0;
    for (const auto& o : outlines) {
        ASSERT_GE(o.size(), 3u);
        EXPECT_NE(o.front(), o.back()) << "the closing point must not be repeated";
        double area = signedArea(o);
        EXPECT_NE(area, 0);
        // The sign of the area carries the winding: outer borders are positive and holes negative.
        if (area < 0) ++holes;
        for (const Vec2& p : o) {
            // Points lie on texel corners, not centres, so the full width and height are valid
            // coordinates.
            EXPECT_GE(p.x, 0);
            EXPECT_GE(p.y, 0);
            EXPECT_LE(p.x, m.w);
            EXPECT_LE(p.y, m.h);
        }
    }
    EXPECT_EQ(holes, c.holes);
}

TEST_P(TraceTable, SimplifiedOutlineHugsTheTrueBoundary) {
    const MaskCase& c = GetParam();
    Mask m = c.make();
    auto outlines = m.trace(c.options);
    // Masks that give no outline have nothing to measure, and their counts are already checked by
    // the test above.
    if (outlines.empty()) return;
    auto edges = trueBoundary(m, c.options.alphaThreshold);
    // Simplifying may move the outline by the coarseness, and soft edges may add up to one texel.
    const double slack = c.options.coarseness + 1;
    // Every kept point lies on the border (antialiasing moves it less than a texel).
    for (const auto& o : outlines)
        for (const Vec2& p : o) {
            double best = INFINITY;
            for (const auto& e : edges) best = std::min(best, distToSegment(p, e.first, e.second));
            EXPECT_LT(best, 1.0) << "point " << p.x << "," << p.y;
        }
    // And every border piece of a traced region lies near the simplified outline. Specks and
    // untraced holes are not covered by design; the table's masks with those are skipped.
    if (c.name == "ringOuterOnly" || c.name == "checkerboardIsOneDiagonalRegion" || c.name == "pixelDroppedAsSpeck")
        return;
    for (const auto& e : edges) {
        // Border pieces are one texel long, so the midpoint is enough to stand for each.
        Vec2 mid = (e.first + e.second) * 0.5;
        // The index wraps round in the search below because the last point is not joined to the
        // first by a repeated point.
        double best = INFINITY;
        for (const auto& o : outlines)
            for (size_t i = 0; i < o.size(); ++i) best = std::min(best, distToSegment(mid, o[i], o[(i + 1) % o.size()]));
        EXPECT_LE(best, slack) << "border piece at " << mid.x << "," << mid.y;
    }
}

// The case name becomes part of the test name, so names in the table must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Masks, TraceTable, ::testing::ValuesIn(maskCases()),
                         [](const auto& info) { return info.param.name; });

TEST(OutlineTracer, HardBoxesKeepSquareCorners) {
    Mask m = fullMask();
    auto o = m.trace();
    ASSERT_EQ(o.size(), 1u);
    // The comparison also fixes the starting point at the top left and the direction, clockwise on
    // a screen where y grows downwards.
    EXPECT_EQ(o[0], (std::vector<Vec2>{{0, 0}, {40, 0}, {40, 30}, {0, 30}}));
    // A box inside the picture, and a notch cut into its top: concave corners come out exact too.
    Mask notch(50, 40);
    rect(notch, 5, 10, 45, 35);
    rect(notch, 20, 10, 30, 20, 0);
    TraceOptions fine;
    // A small coarseness keeps simplification from swallowing the corners of the notch.
    fine.coarseness = 0.1;
    auto n = notch.trace(fine);
    ASSERT_EQ(n.size(), 1u);
    // Four corners of the box and four of the notch. The area is 40 by 25 less 10 by 10, which is
    // 900.
    EXPECT_EQ(n[0].size(), 8u);
    EXPECT_DOUBLE_EQ(signedArea(n[0]), 40.0 * 25 - 10 * 10);
}

TEST(OutlineTracer, SoftDiscTracesToItsGeometricArea) {
    Mask m = discMask();
    TraceOptions fine;
    fine.coarseness = 0;
    auto o = m.trace(fine);
    ASSERT_EQ(o.size(), 1u);
    // The tolerance is half a percent, about 25 of 5027 square texels. An outline that followed
    // whole texels without using the soft alpha values could miss the rim's true position.
    EXPECT_NEAR(signedArea(o[0]), kPi * 40 * 40, kPi * 40 * 40 * 0.005);
    // Simplifying removes points but keeps the shape.
    auto coarse = m.trace();
    ASSERT_EQ(coarse.size(), 1u);
    // At least three quarters of the points must go, while the next check keeps enough of them for
    // a round shape.
    EXPECT_LT(coarse[0].size() * 4, o[0].size());
    EXPECT_GE(coarse[0].size(), 8u);
    // Chords stay within coarseness + 1 of the rim: the polygon holds the disc of radius 34.
    EXPECT_GT(signedArea(coarse[0]), kPi * 34 * 34);
    // Simplified corners stay near the rim and the chords between them run inside it, so the
    // polygon loses area against the full disc.
    EXPECT_LT(signedArea(coarse[0]), kPi * 40 * 40);
}

TEST(OutlineTracer, ThresholdMovesTheOutlineThroughSoftEdges) {
    Mask m(100, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            double d = std::hypot(x + 0.5 - 50, y + 0.5 - 50);
            // Alpha is full up to radius 25 and reaches zero at 35, so each threshold corresponds
            // to one known radius in between.
            m.at(x, y) = uint8_t(std::lround(cut((35 - d) / 10, 0, 1) * 255));  // 10-texel ramp
        }
    TraceOptions low, high;
    low.alphaThreshold = 30;
    high.alphaThreshold = 230;
    low.coarseness = high.coarseness = 0;
    double aLow = signedArea(m.trace(low).at(0));
    double aHigh = signedArea(m.trace(high).at(0));
    // alpha 30 sits about 8.8 texels out from the inner rim at 25, alpha 230 about 1 texel.
    EXPECT_NEAR(std::sqrt(aLow / kPi), 25 + 10 * (1 - 30 / 255.0), 0.6);
    // The radius is recovered from the area. For 230 the expected value is 25 + 10 * (1 - 0.902),
    // or about 25.98.
    EXPECT_NEAR(std::sqrt(aHigh / kPi), 25 + 10 * (1 - 230 / 255.0), 0.6);

    Mask faint(10, 10);
    rect(faint, 2, 2, 8, 8, 100);
    EXPECT_TRUE(faint.trace().empty());
    TraceOptions t100;
    // The threshold is inclusive: alpha 100 counts as opaque at 100, though the default setting
    // above finds nothing in the same square.
    t100.alphaThreshold = 100;
    EXPECT_EQ(faint.trace(t100).size(), 1u);
}

/// Mirrors and transposes must not change what is found: same count, same areas, same winding.
TEST(OutlineTracer, OrientationOfThePictureDoesNotMatter) {
    Mask base = lShape();
    auto areas = [](const std::vector<std::vector<Vec2>>& os) {
        std::vector<double> a;
        for (const auto& o : os) a.push_back(signedArea(o));
        // Outlines come in an order that depends on the picture, so the areas are sorted before
        // they are compared across variants.
        std::sort(a.begin(), a.end());
        return a;
    };
    auto ref = areas(base.trace());
    std::vector<std::pair<std::string, Mask>> variants;
    // The transposed mask swaps width and height, which also exercises a portrait picture.
    Mask flipX(base.w, base.h), flipY(base.w, base.h), transposed(base.h, base.w);
    for (int y = 0; y < base.h; ++y)
        for (int x = 0; x < base.w; ++x) {
            flipX.at(base.w - 1 - x, y) = base.at(x, y);
            flipY.at(x, base.h - 1 - y) = base.at(x, y);
            transposed.at(y, x) = base.at(x, y);
        }
    variants = {{"flipX", flipX}, {"flipY", flipY}, {"transposed", transposed}};
    for (const auto& [name, mask] : variants) {
        auto got = areas(mask.trace());
        ASSERT_EQ(got.size(), ref.size()) << name;
        for (size_t i = 0; i < got.size(); ++i) {
            // Mirroring reverses the direction of a fixed list of points, so a positive area shows
            // that the tracer sets the winding itself.
            EXPECT_GT(got[i], 0) << name;
            // Four percent leaves room for simplification to keep different points when the trace
            // starts elsewhere on the shape.
            EXPECT_NEAR(got[i], ref[i], ref[i] * 0.04) << name;
        }
    }
}

TEST(OutlineTracer, OutlinesComeTopFirst) {
    Mask m(60, 100);
    // The lower disc is drawn first and lies further right, so neither drawing order nor columns
    // could give the expected result by accident.
    disc(m, 40, 75, 10);
    disc(m, 15, 20, 10);
    auto o = m.trace();
    ASSERT_EQ(o.size(), 2u);
    EXPECT_LT(o[0][0].y, 40);
    EXPECT_GT(o[1][0].y, 50);
}

TEST(OutlineTracer, MaxOutlinesGivesTheFirstOutlinesOfAFullTrace) {
    // A speck above everything (dropped by minArea, so it must not count) and three blobs.
    Mask m(120, 120);
    // This texel is the first one met from the top. If it used up the limit before being dropped,
    // a limit of 1 would return nothing instead of the first blob.
    m.at(60, 2) = 255;
    disc(m, 90, 95, 12);
    disc(m, 30, 30, 12);
    disc(m, 80, 40, 8);
    TraceOptions all;
    all.minArea = 1;
    const auto full = m.trace(all);
    ASSERT_EQ(full.size(), 3u);
    // The limit of 5 exceeds the three outlines there are, and must simply return them all.
    for (int most : {1, 2, 3, 5}) {
        TraceOptions o = all;
        o.maxOutlines = most;
        const auto some = m.trace(o);
        ASSERT_EQ(some.size(), size_t(std::min(most, 3))) << most;
        for (size_t i = 0; i < some.size(); ++i) EXPECT_EQ(some[i], full[i]) << most << " outline " << i;
    }
}

TEST(OutlineTracer, RowStrideAndRgbaGiveTheSameOutlines) {
    Mask m = twoBlobs();
    auto ref = m.trace();
    const int stride = m.w + 13;
    // If the tracer used the width in place of the stride, or read beyond it, this padding would
    // show up as extra shape.
    std::vector<uint8_t> padded(size_t(stride) * m.h, 255);  // opaque junk past each row
    std::vector<uint8_t> rgba(size_t(m.w) * 4 * m.h, 255);
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            padded[size_t(y) * stride + x] = m.at(x, y);
            // Alpha is the last of the four bytes of a texel.
            rgba[(size_t(y) * m.w + x) * 4 + 3] = m.at(x, y);
            rgba[(size_t(y) * m.w + x) * 4 + 0] = uint8_t(x);  // colour must not matter
        }
    EXPECT_EQ(traceOutlines(padded.data(), m.w, m.h, stride), ref);
    EXPECT_EQ(traceOutlinesRgba(rgba.data(), m.w, m.h, m.w * 4), ref);
    // Extracting the alpha must also drop any row layout and give back the tightly packed mask.
    EXPECT_EQ(alphaChannel(rgba.data(), m.w, m.h, m.w * 4), m.a);
}

TEST(OutlineTracer, WideRowScanAgreesWithTexelByTexelReading) {
    // The alpha-only path reads rows many texels at a time, the RGBA one texel by texel: on
    // noise of every width round the block sizes they must find exactly the same outlines.
    uint32_t s = 99;
    for (int w : {1, 2, 15, 16, 17, 31, 63, 64, 65, 80, 127, 128, 129, 200}) {
        Mask m(w, 23);
        std::vector<uint8_t> rgba(size_t(w) * 4 * 23, 0);
        for (size_t i = 0; i < m.a.size(); ++i) {
            // A linear congruential generator whose unsigned overflow wraps by definition, so the
            // noise is the same on each run. The top byte is used because the low bits of such a
            // generator repeat after short periods.
            s = s * 1664525u + 1013904223u;
            m.a[i] = uint8_t(s >> 24);
            rgba[i * 4 + 3] = m.a[i];
        }
        TraceOptions o;
        // Keeping holes and single texels means that even one misread texel can change the result,
        // where the default filters might hide it.
        o.includeHoles = true;
        o.minArea = 0;
        std::vector<std::vector<Vec2>> fast, slow;
        auto lines = loggedWhile([&] {
            fast = m.trace(o);
            slow = traceOutlinesRgba(rgba.data(), w, 23, w * 4, o);
        });
        EXPECT_TRUE(lines.empty()) << "width " << w;
        EXPECT_EQ(fast, slow) << "width " << w;
        EXPECT_FALSE(fast.empty()) << "width " << w;
    }
}

TEST(OutlineTracer, MinAreaDropsSpecksOnly) {
    Mask m(50, 50);
    m.at(3, 3) = 255;
    // The three shapes cover 1, 4 and 400 texels. A minimum of 10 leaves only the large one, 1
    // still drops the lone texel but keeps the block of four, and 0 keeps them all.
    rect(m, 10, 10, 12, 12);  // 4 texels
    rect(m, 20, 20, 40, 40);
    TraceOptions o;
    o.minArea = 10;
    EXPECT_EQ(m.trace(o).size(), 1u);
    o.minArea = 1;
    EXPECT_EQ(m.trace(o).size(), 2u);
    o.minArea = 0;
    EXPECT_EQ(m.trace(o).size(), 3u);
}

TEST(OutlineTracer, BadInputLogsAndGivesNothing) {
    std::vector<std::string> lines;
    logging::setQuiet(true);
    logging::setObserver([&](const std::string& l) { lines.push_back(l); });
    std::vector<uint8_t> a(100, 255);
    EXPECT_TRUE(traceOutlines(nullptr, 10, 10, 10).empty());
    EXPECT_TRUE(traceOutlines(a.data(), 0, 10, 10).empty());
    EXPECT_TRUE(traceOutlines(a.data(), 10, -1, 10).empty());
    // Ten texels cannot fit in a row of five bytes, and for RGBA below a row of ten needs 40 bytes
    // where 20 are given.
    EXPECT_TRUE(traceOutlines(a.data(), 10, 10, 5).empty());
    EXPECT_TRUE(traceOutlinesRgba(nullptr, 10, 10, 40).empty());
    EXPECT_TRUE(traceOutlinesRgba(a.data(), 10, 2, 20).empty());
    EXPECT_TRUE(alphaChannel(a.data(), 10, 2, 20).empty());
    // The observer refers to the local list, so it is reset before the test ends.
    logging::setObserver(nullptr);
    logging::setQuiet(false);
    // Seven refused calls must leave seven lines, one for each, so no refusal is silent or
    // reported twice.
    EXPECT_EQ(lines.size(), 7u);
}

TEST(OutlineTracer, NoiseNeverBreaksTheTracer) {
    // Both sides are odd, and the width is one more than a multiple of 64, so each row ends in a
    // lone texel after the even blocks.
    Mask m(257, 131);
    uint32_t s = 12345;
    for (auto& v : m.a) {
        s = s * 1664525u + 1013904223u;
        v = uint8_t(s >> 24);
    }
    // Noise is full of single texels, diagonal contacts and nested holes, so it runs once with
    // outer borders alone and once with holes as well.
    for (bool holes : {false, true}) {
        TraceOptions o;
        o.includeHoles = holes;
        o.minArea = 0;
        auto outlines = m.trace(o);
        EXPECT_FALSE(outlines.empty());
        for (const auto& ol : outlines) {
            // Even the smallest region must come out as a real polygon, with three points or more
            // and an area that is not zero.
            ASSERT_GE(ol.size(), 3u);
            EXPECT_NE(signedArea(ol), 0);
        }
    }
}

}  // namespace
}  // namespace morvel::physics
