/*
 * Draws pictures with known shapes, traces them and compares the outlines with positions worked
 * out by hand. Outlines are flat x, y lists in a frame 1000 units wide with its origin at the
 * picture's centre, and a traced result has 20 slots, unused ones holding a placeholder. The pass
 * loop is also run with a scripted tracer, which shows how candidates are judged without depending
 * on real tracing. The last tests build a mask from two pictures and feed it back into the tracer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <unistd.h>

#include "platform/timers.h"
#include "render/image.h"
#include "studio/outline/outline_extraction.h"
#include "studio/outline/shape_passes.h"

namespace morvel::studio {
namespace {

namespace fs = std::filesystem;

// Centre and radius in pixels; fractions are allowed.
struct Disc {
    double x, y, r;
};

/// A square picture of antialiased black discs on a transparent ground.
render::Image discs(int side, const std::vector<Disc>& list) {
    render::Image img(side, side);
    for (const Disc& d : list)
        for (int y = std::max(0, int(d.y - d.r - 2)); y < std::min(side, int(d.y + d.r + 2)); ++y)
            for (int x = std::max(0, int(d.x - d.r - 2)); x < std::min(side, int(d.x + d.r + 2)); ++x) {
                // Measured from the texel's centre, hence the added halves.
                double dist = std::sqrt((x + 0.5 - d.x) * (x + 0.5 - d.x) + (y + 0.5 - d.y) * (y + 0.5 - d.y));
                // Opacity falls from full to none over one pixel across the rim: half a pixel
                // inside gives 255, on the rim 127.5, half a pixel outside 0.
                double a = std::clamp(d.r - dist + 0.5, 0.0, 1.0) * 255;
                uint8_t* p = img.pixel(x, y);
                // Keeping the larger value stops one disc's soft rim from thinning another disc it
                // overlaps.
                p[3] = std::max(p[3], uint8_t(std::lround(a)));
            }
    return img;
}

// Gives each test its own folder, named after the process and the test, so tests running side by
// side do not overwrite each other's pictures.
class Tracing : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("morvel-outline-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again, so a folder left by an earlier run may still be there.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    // Saves the picture and traces it from the file, as the tracer reads from a folder and a name.
    // If a counter is given, it goes up with each call of the alert.
    std::optional<TracedShapes> trace(const render::Image& picture, int* alerts = nullptr) {
        EXPECT_TRUE(render::savePng((folder / "shape.png").string(), picture));
        return traceOutlines(folder.string(), "shape.png", picture.width, [alerts] {
            if (alerts) ++*alerts;
        });
    }
    fs::path folder;
};

// Compares the whole outline, so a slot counts as filled as soon as it differs from the
// placeholder.
bool isPlaceholder(const nlohmann::json& o) { return o == tracedPlaceholderOutline(); }

/// The mean of an outline's points, in frame units.
std::pair<double, double> centre(const nlohmann::json& o) {
    // Averages the listed points, not the area, so it suits outlines whose points are spread
    // evenly. The list must hold at least one point, or the division gives no number.
    double x = 0, y = 0;
    for (size_t i = 0; i + 1 < o.size(); i += 2) x += o[i].get<double>(), y += o[i + 1].get<double>();
    return {x / double(o.size() / 2), y / double(o.size() / 2)};
}

TEST_F(Tracing, ADiscFillsTheFirstSlotInTheFrameAndPlaceholdersTheRest) {
    // A disc of radius 300 centred at (900, 600) of a 1500 picture: in the frame, centre
    // (100, −100) and radius 200.
    int alerts = 0;
    // 1500 pixels become 1000 units, a factor of 2/3: (900 - 750) · 2/3 = 100, (600 - 750) · 2/3 =
    // -100, and the radius 300 becomes 200.
    auto traced = trace(discs(1500, {{900, 600, 300}}), &alerts);
    ASSERT_TRUE(traced);
    ASSERT_EQ(traced->shape.size(), 20u);
    const auto& disc = traced->shape[0];
    ASSERT_GE(disc.size(), 6u);
    for (size_t i = 0; i + 1 < disc.size(); i += 2) {
        ASSERT_TRUE(disc[i].is_number_integer());
        // The distance from the centre (100, -100), hence minus 100 and plus 100.
        double r = std::hypot(disc[i].get<double>() - 100, disc[i + 1].get<double>() + 100);
        EXPECT_NEAR(r, 200, 4) << "point " << i / 2;
    }
    for (int i = 1; i < 20; ++i) EXPECT_TRUE(isPlaceholder(traced->shape[i])) << "slot " << i + 1;
    EXPECT_FALSE(traced->tooManyShapes);
    EXPECT_EQ(alerts, 0);
}

TEST_F(Tracing, TwoBlobsComeInTheTracersOrderTopFirst) {
    // The lower blob is listed first in the picture; the tracer finds the upper one first.
    auto traced = trace(discs(1000, {{300, 750, 120}, {700, 250, 150}}));
    ASSERT_TRUE(traced);
    // At 1000 pixels a pixel is one unit, so the upper disc at (700, 250) comes out at (200,
    // -250).
    auto [x1, y1] = centre(traced->shape[0]);
    auto [x2, y2] = centre(traced->shape[1]);
    EXPECT_NEAR(x1, 200, 5);
    EXPECT_NEAR(y1, -250, 5);
    EXPECT_NEAR(x2, -200, 5);
    EXPECT_NEAR(y2, 250, 5);
    for (int i = 2; i < 20; ++i) EXPECT_TRUE(isPlaceholder(traced->shape[i])) << "slot " << i + 1;
}

TEST_F(Tracing, TwentyFiveDiscsGiveNineteenShapesAndOneAlert) {
    std::vector<Disc> list;
    // Centres 200 apart with radius 20 never touch, so there are 25 separate shapes.
    for (int gy = 0; gy < 5; ++gy)
        for (int gx = 0; gx < 5; ++gx) list.push_back({100 + 200.0 * gx, 100 + 200.0 * gy, 20});
    int alerts = 0;
    auto traced = trace(discs(1000, list), &alerts);
    ASSERT_TRUE(traced);
    EXPECT_TRUE(traced->tooManyShapes);
    EXPECT_EQ(alerts, 1);
    // The shapes found before the limit are kept, and the last slot stays a placeholder even
    // though more discs were waiting.
    for (int i = 0; i < 19; ++i) EXPECT_FALSE(isPlaceholder(traced->shape[i])) << "slot " << i + 1;
    EXPECT_TRUE(isPlaceholder(traced->shape[19]));
}

TEST_F(Tracing, ASpeckIsDroppedAndLeavesAHoleInTheList) {
    // Top blob, then a speck some 5 pixels across, then a lower blob: slot 2 stays empty.
    auto traced = trace(discs(1000, {{500, 150, 100}, {500, 500, 2.5}, {500, 800, 100}}));
    ASSERT_TRUE(traced);
    EXPECT_FALSE(isPlaceholder(traced->shape[0]));
    EXPECT_TRUE(isPlaceholder(traced->shape[1]));
    ASSERT_FALSE(isPlaceholder(traced->shape[2]));
    EXPECT_NEAR(centre(traced->shape[2]).second, 300, 5);
}

TEST_F(Tracing, NothingFromAPictureWithoutAnOpaqueTexelOrWithoutAFile) {
    EXPECT_FALSE(trace(render::Image(1500, 1500)));
    EXPECT_FALSE(traceOutlines(folder.string(), "missing.png", 1500));
}

/// Hands out a fixed list of candidates, one a pass, then nothing; keeps what each pass saw.
struct ScriptedTracer {
    explicit ScriptedTracer(std::vector<FlatOutline> list) : candidates(std::move(list)) {}
    std::vector<FlatOutline> candidates;
    std::vector<uint8_t> seenAtProbe;
    int probeX = 0, probeY = 0;
    size_t calls = 0;
    // Notes the canvas at the probe before answering, so the notes also cover passes that get an
    // empty outline.
    FlatOutline operator()(const AlphaCanvas& c) {
        seenAtProbe.push_back(c.at(probeX, probeY));
        return calls < candidates.size() ? candidates[calls++] : FlatOutline{};
    }
};

TEST(ShapePasses, ATwoPointFirstTraceBecomesATriangleNudgedByOneUnit) {
    AlphaCanvas working(kWorkingSide);
    // The two points (10, 10) and (30, 50) become (-490, -490) and (-470, -450). The third is
    // their midpoint (20, 30) moved by one to (21, 31), which gives (-479, -469).
    auto traced = traceShapeList({10, 10, 30, 50}, 1000, working, [](const AlphaCanvas&) { return FlatOutline{}; }, {});
    ASSERT_TRUE(traced);
    EXPECT_EQ(traced->shape[0], nlohmann::json::array({-490, -490, -470, -450, -479, -469}));
}

TEST(ShapePasses, CandidatesAreJudgedAsTheyCome) {
    const FlatOutline square{100, 100, 300, 100, 300, 300, 100, 300};
    const FlatOutline onePoint{600, 600};
    const FlatOutline twoPoints{600, 600, 700, 700};
    struct Case {
        const char* what;
        std::vector<FlatOutline> candidates;
        std::vector<bool> shapeInSlot;  // slots 2, 3 …
        bool tooMany;
    };
    // Slot 1 comes from the outline passed in, so the lists start at slot 2. Thirty squares fill
    // slots 2 to 19, which makes nineteen shapes with the first; sixty single points fill none,
    // yet also end in too many shapes.
    const std::vector<Case> cases = {
        {"a real shape is taken", {square}, {true, false}, false},
        {"one point is thrown away", {onePoint, square}, {true, false}, false},
        {"two points are widened and taken", {twoPoints, square}, {true, true, false}, false},
        {"endless leftovers end in too many shapes", std::vector<FlatOutline>(60, onePoint), {false}, true},
        {"the nineteenth shape is the last", std::vector<FlatOutline>(30, square), std::vector<bool>(18, true), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedTracer tracer(c.candidates);
        int alerts = 0;
        // Passed by reference, so that the count of calls stays in this one tracer object.
        auto traced = traceShapeList({400, 400, 420, 400, 420, 420}, 1000, AlphaCanvas(kWorkingSide), std::ref(tracer),
                                     [&alerts] { ++alerts; });
        ASSERT_TRUE(traced);
        for (size_t i = 0; i < c.shapeInSlot.size(); ++i)
            EXPECT_EQ(!isPlaceholder(traced->shape[i + 1]), c.shapeInSlot[i]) << "slot " << i + 2;
        EXPECT_TRUE(isPlaceholder(traced->shape[19]));
        EXPECT_EQ(traced->tooManyShapes, c.tooMany);
        EXPECT_EQ(alerts, c.tooMany ? 1 : 0);
    }
    // A two-point candidate in pixels of the working picture: frame units, midpoint + (1, 1).
    ScriptedTracer tracer({twoPoints});
    // The midpoint of 600 and 700 is 650; plus one and minus 500 it gives 151.
    auto traced = traceShapeList({400, 400, 420, 400, 420, 420}, 1000, AlphaCanvas(kWorkingSide), std::ref(tracer), {});
    EXPECT_EQ(traced->shape[1], nlohmann::json::array({100, 100, 200, 200, 151, 151}));
}

TEST(ShapePasses, ARetryWidensTheBandAndATakenShapeNarrowsItAgain) {
    // An opaque working picture; slot 1 is a box from 400 to 600. The probe, 11 texels right
    // of the box (centre 611.5), lies outside the 10-texel half band and inside a 12.5 one.
    AlphaCanvas working(kWorkingSide);
    std::fill(working.alpha.begin(), working.alpha.end(), 255);
    // The single point is thrown away and causes the retry, the triangle is taken, and the third
    // pass finds the list used up.
    ScriptedTracer tracer({{100, 100}, {50, 50, 80, 50, 80, 80}});
    tracer.probeX = 611;
    tracer.probeY = 500;
    traceShapeList({400, 400, 600, 400, 600, 600, 400, 600}, 1000, working, std::ref(tracer), {});
    // Three passes are expected, and the readings below need all three. The third being opaque
    // after a cleared second shows that a pass does not build on the erasing of the one before.
    ASSERT_EQ(tracer.seenAtProbe.size(), 3u);
    EXPECT_EQ(tracer.seenAtProbe[0], 255) << "band 20";
    EXPECT_EQ(tracer.seenAtProbe[1], 0) << "band 25 after a retry";
    EXPECT_EQ(tracer.seenAtProbe[2], 255) << "band 20 again after a shape was taken";
}

TEST(AlphaCanvasErase, PolygonAndStrokeClearTexelCentresInsideOnly) {
    AlphaCanvas c(100);
    std::fill(c.alpha.begin(), c.alpha.end(), 255);
    erasePolygon(c, {{10, 10}, {30, 10}, {30, 30}, {10, 30}});
    eraseStroke(c, {{60, 60}, {80, 60}, {80, 80}, {60, 80}}, 4);
    struct Probe {
        int x, y;
        uint8_t alpha;
    };
    // Texel 29 has its centre at 29.5, inside the square, and texel 30 at 30.5, outside. The
    // stroke reaches 2 to either side, so the edge at 60 clears rows 58 to 61. At the corner (80,
    // 80), texel (81, 80) lies 1.58 away and is cleared, while (81, 81) lies 2.12 away and stays.
    for (Probe p : std::vector<Probe>{{10, 10, 0}, {29, 29, 0}, {30, 20, 255}, {9, 20, 255},  // the fill
                                      {70, 58, 0}, {70, 61, 0}, {70, 57, 255}, {70, 62, 255},  // an edge's band
                                      {81, 80, 0}, {81, 81, 255}, {70, 70, 255}})               // a round join; inside kept
        EXPECT_EQ(c.at(p.x, p.y), p.alpha) << p.x << ", " << p.y;
}

class DifferenceMasks : public Tracing {
protected:
    render::Image read(const std::string& name) {
        render::Image img;
        EXPECT_TRUE(render::loadImage((folder / name).string(), img));
        return img;
    }
};

TEST_F(DifferenceMasks, APictureAgainstItselfIsTransparent) {
    // The photo is not square, yet the mask has to come out square at the size asked for.
    render::Image photo(800, 600, Color{0.3, 0.6, 0.9, 1});
    for (int y = 100; y < 300; ++y)
        for (int x = 100; x < 400; ++x) photo.pixel(x, y)[0] = uint8_t(x % 256);
    ASSERT_TRUE(render::savePng((folder / "a.png").string(), photo));
    bool done = false;
    differenceMask(folder.string(), "a.png", "a.png", "mask.png", kMaskSize, [&done](bool ok) { done = ok; });
    // Without a timer queue the callback has already run when the call returns.
    ASSERT_TRUE(done);
    render::Image mask = read("mask.png");
    ASSERT_EQ(mask.width, kMaskSize);
    ASSERT_EQ(mask.height, kMaskSize);
    // Starts at byte 3 and steps by 4, so it reads the opacity of each texel.
    for (size_t i = 3; i < mask.rgba.size(); i += 4) ASSERT_EQ(mask.rgba[i], 0) << "texel " << i / 4;
    EXPECT_FALSE(traceOutlines(folder.string(), "mask.png", kMaskSize));
}

TEST_F(DifferenceMasks, AMarkThatDarkensWhiteByAQuarterIsOpaqueAfterTheDelay) {
    render::Image white(1000, 1000, colors::white);
    render::Image marked = white;
    for (int y = 400; y < 600; ++y)
        for (int x = 200; x < 400; ++x) {
            uint8_t* p = marked.pixel(x, y);
            // Three quarters of 255 is 191.25, so 191 darkens white by about a quarter.
            p[0] = p[1] = p[2] = 191;
        }
    ASSERT_TRUE(render::savePng((folder / "a.png").string(), white));
    ASSERT_TRUE(render::savePng((folder / "b.png").string(), marked));
    platform::TimerQueue timers;
    bool done = false;
    // With a timer queue the work has two stages: the first picture is written at once, the
    // finished mask only when the timer fires.
    differenceMask(folder.string(), "a.png", "b.png", "mask.png", kMaskSize, [&done](bool) { done = true; }, &timers);
    EXPECT_TRUE(fs::exists(folder / "pre_mask.png"));
    EXPECT_FALSE(fs::exists(folder / "mask.png"));
    timers.update(99);
    EXPECT_FALSE(done);
    timers.update(100);
    ASSERT_TRUE(done);
    render::Image pre = read("pre_mask.png"), mask = read("mask.png");
    // The mark covers 100 … 200 × 200 … 300 of the 500 mask.
    EXPECT_EQ(pre.pixel(150, 250)[0], 255);
    EXPECT_EQ(pre.pixel(20, 20)[0], 0);
    EXPECT_EQ(mask.alphaAt(150, 250), 255);
    EXPECT_EQ(mask.pixel(150, 250)[0], 0);
    EXPECT_EQ(mask.alphaAt(20, 20), 0);
    EXPECT_EQ(mask.alphaAt(450, 450), 0);
    auto traced = traceOutlines(folder.string(), "mask.png", kMaskSize);
    ASSERT_TRUE(traced);
    auto [x, y] = centre(traced->shape[0]);
    // The mark's centre (150, 250) in a 500 mask gives (150 - 250) · 2 = -200 across and 0 down.
    EXPECT_NEAR(x, -200, 8);
    EXPECT_NEAR(y, 0, 8);
}

TEST_F(DifferenceMasks, AnUnreadablePictureStillEndsTheWait) {
    // The result starts as true, so a false at the end can only come from the callback.
    bool called = false, ok = true;
    differenceMask(folder.string(), "nope.png", "nope.png", "mask.png", kMaskSize, [&](bool result) {
        called = true;
        ok = result;
    });
    EXPECT_TRUE(called);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(fs::exists(folder / "mask.png"));
}

}  // namespace
}  // namespace morvel::studio
