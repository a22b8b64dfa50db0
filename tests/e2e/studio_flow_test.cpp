// A level made in the studio from end to end, through the real game: painted with strokes,
// saved, test-played to the win the solver finds for its slot, and listed again; and the
// painting's undo and eraser as the saved pictures show them.
#include "editor_run.h"

namespace morvel::e2e {
namespace {

class StudioFlow : public EditorRun {
protected:
    /// Runs a command, keeps its console in `output` and returns its exit code.
    int shell(const std::string& cmd) {
        output.clear();
        FILE* p = popen((cmd + " 2>&1").c_str(), "r");
        if (!p) return -1;
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
        int status = pclose(p);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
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
    const std::string painted = intoStudio() + tap(50, row(2)) + dumpAt(60, "editor") + choose(62, Black, 3) +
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

}  // namespace
}  // namespace morvel::e2e
