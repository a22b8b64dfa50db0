// A level made in the studio from end to end, through the real game: painted with strokes,
// saved, test-played to the win the solver finds for its slot, and listed again; and the
// painting's undo and eraser as the saved pictures show them.
#include "editor_run.h"

namespace morvel::e2e {
namespace {

class StudioFlow : public EditorRun {
protected:
    static std::string readText(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    /// The box of an outline's points.
    struct Box {
        double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
    };
    static Box boxOf(const nlohmann::json& outline) {
        Box b;
        for (size_t i = 0; i + 1 < outline.size(); i += 2) {
            const double x = outline[i], y = outline[i + 1];
            b.left = std::min(b.left, x), b.right = std::max(b.right, x);
            b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
        }
        return b;
    }
};

TEST_F(StudioFlow, ANewLevelIsPaintedSavedWonInItsTestRunAndListedAgain) {
    // No own levels yet: the rows are the day, the shop and "New Level".
    // The widest smooth pen, black, back and forth: a fat bar across the canvas's middle.
    std::string painted = intoStudio() + tap(50, row(2)) + dumpAt(60, "editor");
    painted += choose(62, Black, 3) +
               stroke(80, {{-100, 0}, {-50, 0}, {0, 0}, {50, 0}, {100, 0}, {50, 0}, {-50, 0}, {-100, 0}}) +
               tap(100, {30, 40}) + "160 end\n";
    auto d = run(painted, "", true);
    ASSERT_TRUE(d.is_object()) << output;
    ASSERT_EQ(dumped("editor")["editor"]["slot"], 1) << output;
    ASSERT_TRUE(documentExists("fg_1.png")) << output;
    EXPECT_GT(layerAlpha("fg_1.png", {0, 0}), 200);
    EXPECT_EQ(layerAlpha("fg_1.png", {0, 60}), 0);
    // The slot's shape is the bar's traced outline in the 1000-unit frame of the canvas: a
    // pen 190 / 1500 of the layer wide, 200 of the canvas's 370 units long.
    const auto slot = readDocument("studioData_1.json");
    ASSERT_TRUE(slot.is_array()) << output;
    const Box bar = boxOf(slot[1][0]);
    const double halfLength = 100 * 1000 / 370.0, halfWidth = 190 / 1500.0 * 1000 / 2;
    EXPECT_NEAR(bar.left, -halfLength - halfWidth, 12);
    EXPECT_NEAR(bar.right, halfLength + halfWidth, 12);
    EXPECT_NEAR(bar.top, -halfWidth, 12);
    EXPECT_NEAR(bar.bottom, halfWidth, 12);
    EXPECT_EQ(slot[7], false) << "not played yet";
    EXPECT_EQ(d["studioMenu"]["rows"][2]["text"], "Thing #1");

    // The solver, given the slot, finds a win on the traced bar.
    const fs::path solutions = root / "solutions";
    ASSERT_EQ(shell(std::string("'") + MORVEL_SOLVER + "' --bundle-dir '" + MORVEL_BUNDLE_DIR + "' --slot 1 --data-dir '" +
                    (root / "data").string() + "' --solutions '" + solutions.string() + "' --max-trials 600"),
              0)
        << output;
    std::string found = readText(solutions / "desktop" / "slot_1.txt");
    ASSERT_EQ(found.rfind("start slot 1 ", 0), 0u) << found;
    // Its touches, replayed in the slot's test run: the first line starts the run as the
    // editor's play tool does; its closing "end" gives way to the way back to the list.
    found.replace(0, std::string("start slot 1").size(), "start slot 1 test");
    const size_t endAt = found.rfind(" end");
    ASSERT_NE(endAt, std::string::npos) << found;
    const size_t lineStart = found.rfind('\n', endAt) + 1;
    const int endFrame = std::stoi(found.substr(lineStart, endAt - lineStart));
    found.erase(lineStart);
    auto won = run(found + dumpAt(endFrame + 40, "won") + tap(endFrame + 50, {30, 40}) + dumpAt(endFrame + 110, "listed") +
                   std::to_string(endFrame + 120) + " end\n");
    ASSERT_TRUE(won.is_object()) << output;
    EXPECT_NE(output.find("studio: the test run is won"), std::string::npos) << output;
    const auto reopened = dumped("won");
    ASSERT_TRUE(screenUp(reopened, "editor")) << output;
    EXPECT_FALSE(screenUp(reopened, "victory"));
    EXPECT_EQ(reopened["editor"]["slot"], 1);
    EXPECT_EQ(reopened["editor"]["record"][7], true);
    const auto listed = dumped("listed");
    ASSERT_TRUE(screenUp(listed, "studioMenu")) << output;
    EXPECT_EQ(listed["studioMenu"]["rows"][2]["text"], "Thing #1");
    EXPECT_EQ(listed["studioMenu"]["rows"][2]["slot"], 1);
    const auto saved = readDocument("studioData_1.json");
    EXPECT_EQ(saved[7], true);
    EXPECT_EQ(saved[1], slot[1]) << "the test run kept the traced shape";
}

TEST_F(StudioFlow, UndoTakesStrokesBackAcrossBothLayersNewestFirstAndThenDims) {
    const Point onObject{-60, -60}, behind{60, 60};
    struct Case {
        int undos;
        bool object, background;  ///< the strokes still in the saved pictures
    };
    for (const Case& c : {Case{0, true, true}, Case{1, true, false}, Case{2, false, false}}) {
        for (const char* name : {"fg_1.png", "bg_1.png"}) fs::remove(documents() / name);
        writeDocument("studioData_1.json", R"(["Two-layers"])");
        std::string s = intoEditor(2);
        s += choose(62, Black, 2) + stroke(80, {{onObject.x - 20, onObject.y}, onObject}) + tap(90, tool("background")) +
             stroke(95, {{behind.x - 20, behind.y}, behind});
        for (int i = 0; i < c.undos; ++i) s += tap(110 + 5 * i, undoButton());
        auto d = run(s + dumpAt(125, "undone") + tap(130, {30, 40}) + "190 end\n", "", true);
        ASSERT_TRUE(d.is_object()) << output;
        const auto paint = dumped("undone")["editor"]["paint"];
        EXPECT_EQ(paint["strokes"], 2 - c.undos) << c.undos;
        EXPECT_EQ(paint["undoAvailable"], c.undos < 2) << c.undos;
        ASSERT_TRUE(screenUp(d, "studioMenu")) << output;
        if (!c.object) {
            // Nothing left to save: no picture is written.
            EXPECT_FALSE(documentExists("fg_1.png"));
            EXPECT_NE(output.find("nix gemalt, nix zu speichern"), std::string::npos);
            continue;
        }
        EXPECT_GT(layerAlpha("fg_1.png", onObject), 200) << c.undos;
        EXPECT_EQ(layerAlpha("fg_1.png", behind), 0) << c.undos;
        EXPECT_EQ(layerAlpha("bg_1.png", behind) > 200, c.background) << c.undos;
        EXPECT_LE(layerAlpha("bg_1.png", onObject), 0) << c.undos;
    }
}

TEST_F(StudioFlow, TheSmoothPenEraserClearsPupilsAndStampsLeaveThem) {
    // The eye colour opens at level 250.
    writeFrontierAt(300);
    const Point eye{0, -40};
    struct Case {
        const char* label;
        int eraserBrush;  ///< 0: no erasing
        bool pupilStays;
    };
    for (const Case& c : {Case{"not erased", 0, true}, Case{"the smooth pen", 2, false}, Case{"stamps", 4, true}}) {
        fs::remove(documents() / "eye_1.png");
        writeDocument("studioData_1.json", R"(["Eyes"])");
        // The strip's scrolling carries from one choice to the next: the lines are made in order.
        std::string s = intoEditor(2);
        s += choose(62, Black, 3) + stroke(80, {{-40, -40}, {40, -40}});
        s += choose(90, Eye, 2) + stroke(145, {eye});
        if (c.eraserBrush) s += choose(150, Eraser, c.eraserBrush) + stroke(205, {{-60, -40}, {-30, -40}, {0, -40}, {30, -40}});
        auto d = run(s + dumpAt(215, "painted") + tap(220, {30, 40}) + "280 end\n", "", true);
        ASSERT_TRUE(d.is_object()) << output;
        if (c.eraserBrush) EXPECT_EQ(dumped("painted")["editor"]["paint"]["color"], "eraser") << c.label;
        ASSERT_TRUE(documentExists("eye_1.png")) << c.label << output;
        EXPECT_EQ(layerAlpha("eye_1.png", eye) > 200, c.pupilStays) << c.label;
    }
}

TEST_F(StudioFlow, AnOwnLevelsPicturesAreFoundInADataFolderGivenRelatively) {
    writeDocument("studioData_1.json", R"(["Flat-cake", [[-400,-60,400,-60,400,60,-400,60]], 270, 180, 300, 0.85, 0.9, false, false])");
    fs::copy_file(fs::path(MORVEL_BUNDLE_DIR) / "tex/base/1.png", documents() / "fg_1.png");
    shellPrefix = "cd '" + root.string() + "' && ";
    dataFolder = "data";
    auto d = run("start slot 1\n30 end\n", "", true);
    ASSERT_TRUE(d.is_object()) << output;
    EXPECT_EQ(d["levelName"], "Flat-cake");
    EXPECT_EQ(output.find("fg_1.png failed"), std::string::npos) << output;
}

}  // namespace
}  // namespace morvel::e2e
