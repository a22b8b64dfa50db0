// The studio's level editor through the real game: opening a slot, its tools, the placement,
// the zoom handle, the test run and its way back, the hand-drawn name and the reference photo.
#include "editor_run.h"

namespace morvel::e2e {
namespace {

/// An own level the strip can win: a flat slab in the middle of its picture, clear of the pan.
const char* kFlatLevel = R"(["Flat-cake", [[-400,-60,400,-60,400,60,-400,60]], 270, 180, 300, 0.85, 0.9, false, false])";

using Editor = EditorRun;

TEST_F(Editor, ANewLevelOpensTheEditorOnItsSlotAtOnceAndBothWaysBackSaveAndShowTheList) {
    writeDocument("studioData_1.json", R"(["Apple-pie"])");
    writeDocument("studioData_2.json", kFlatLevel);
    // Rows: day, shop, 1, 2, new at row 4.
    for (const std::string& back : {tap(80, {30, 40}), std::string("80 key b\n")}) {
        fs::remove(documents() / "studioData_3.json");
        auto d = run(intoEditor(4, true) + dumpAt(60, "open") + back + dumpAt(82, "saving") + "120 end\n");
        ASSERT_TRUE(d.is_object()) << output;
        auto open = dumped("open");
        ASSERT_TRUE(screenUp(open, "editor")) << output;
        EXPECT_FALSE(screenUp(open, "studioMenu"));
        EXPECT_EQ(open["editor"]["slot"], 3);
        EXPECT_EQ(open["editor"]["tool"], "foreground");
        EXPECT_EQ(open["editor"]["record"][0], "Thing #3");
        EXPECT_EQ(open["editor"]["canvas"]["alpha"]["background"], 0.2);
        EXPECT_EQ(open["editor"]["canvas"]["alpha"]["foreground"], 1.0);
        EXPECT_EQ(open["editor"]["buttons"]["posSmaller"]["visible"], false);
        // The new slot is saved under its first name before anything is painted.
        EXPECT_EQ(readDocument("studioData_3.json")[0], "Thing #3");
        // While it saves, the busy cover takes every touch; then the list shows the new slot.
        EXPECT_TRUE(screenUp(dumped("saving"), "busyOverlay")) << back;
        ASSERT_TRUE(screenUp(d, "studioMenu")) << back << output;
        EXPECT_FALSE(screenUp(d, "editor"));
        EXPECT_EQ(d["studioMenu"]["rows"][4]["text"], "Thing #3");
        EXPECT_NE(output.find("nix gemalt, nix zu speichern"), std::string::npos);
        EXPECT_FALSE(documentExists("fg_3.png"));
    }
}

TEST_F(Editor, TheShareToolAndTheCanvasFollowTheDevicesTextureSize) {
    writeDocument("studioData_1.json", kFlatLevel);
    struct Case {
        const char* device;
        bool share;
        int resolution;
    };
    for (const Case& c : {Case{"desktop", false, 1000}, Case{"iphone", true, 1500}}) {
        device = c.device;
        const std::string options = std::string("--device ") + c.device;
        // The list stands below the device's safe area: the row's place comes from the menu.
        auto menu = run(intoStudio() + "45 end\n", options);
        ASSERT_TRUE(menu.is_object()) << output;
        const double y = menu["studioMenu"]["rows"][2]["y"];
        // Where it is shown, share saves and stays in the editor.
        auto d = run(intoStudio() + tap(50, {layout(device).W / 2 + 130, y}) + "55 alert 1\n" + tap(70, tool("share")) +
                         "110 end\n",
                     options);
        ASSERT_TRUE(d.is_object()) << output;
        ASSERT_TRUE(screenUp(d, "editor")) << c.device << output;
        EXPECT_FALSE(screenUp(d, "busyOverlay")) << c.device;
        EXPECT_EQ(d["editor"]["saves"], c.share ? 1 : 0) << c.device;
        EXPECT_EQ(d["editor"]["buttons"]["share"]["visible"], c.share) << c.device;
        EXPECT_EQ(d["editor"]["buttons"]["play"]["visible"], true) << c.device;
        EXPECT_EQ(d["editor"]["canvas"]["resolution"], c.resolution) << c.device;
    }
}

TEST_F(Editor, ChoosingPositionOrImageTwiceReturnsToPaintingTheObject) {
    writeDocument("studioData_1.json", kFlatLevel);
    // The picker that "image" opens is cancelled before the second tap.
    const std::string cancel = tap(76, {layout().W / 2, layout().H - 50});
    for (const char* name : {"position", "image"}) {
        auto d = run(intoEditor(2) + tap(70, tool(name)) + dumpAt(75, "once") + (name == std::string("image") ? cancel : "") +
                     tap(80, tool(name)) + "90 end\n");
        ASSERT_TRUE(d.is_object()) << output;
        auto once = dumped("once");
        EXPECT_EQ(once["editor"]["tool"], name);
        EXPECT_EQ(d["editor"]["tool"], "foreground") << name;
        EXPECT_EQ(d["editor"]["zoomHandle"]["visible"], true) << name;
        EXPECT_EQ(d["editor"]["preview"]["visible"], false) << name;
    }
}

TEST_F(Editor, TheZoomHandleZoomsOnADragAndATapWhileZoomedResets) {
    writeDocument("studioData_1.json", kFlatLevel);
    const Point handle = tool("zoom");
    struct Case {
        const char* label;
        std::string gesture;  ///< from frame 70
        double scale;         ///< the canvas's at the end
        int frame;            ///< the handle's
    };
    const Case cases[] = {
        {"a drag past 8 units", drag(70, handle, {handle.x + 60, handle.y - 60}), 2, 94},
        {"a drag of 6 units", drag(70, handle, {handle.x + 6, handle.y}), 1, 93},
        {"a tap", tap(70, handle), 1, 93},
        {"a drag, then a tap", drag(70, handle, {handle.x + 60, handle.y - 60}) + tap(100, handle), 1, 93},
    };
    for (const Case& c : cases) {
        auto d = run(intoEditor(2) + c.gesture + "180 end\n");
        ASSERT_TRUE(d.is_object()) << output;
        EXPECT_EQ(d["editor"]["canvas"]["scale"], c.scale) << c.label;
        EXPECT_EQ(d["editor"]["canvas"]["maskScale"], c.scale == 2 ? 0.25 : 0.5) << c.label;
        EXPECT_EQ(d["editor"]["zoomHandle"]["frame"], c.frame) << c.label;
        // The handle slides home whatever it did.
        EXPECT_NEAR(d["editor"]["zoomHandle"]["x"].get<double>(), handle.x, 1e-6) << c.label;
    }
}

TEST_F(Editor, TheSizeButtonsStopAtTheirLimitsAndEachPlacementIsSaved) {
    struct Case {
        double size;    ///< the record's, stage units
        const char* button;
        double after;   ///< the record's size after the tap
    };
    for (const Case& c : {Case{125, "posSmaller", 125}, Case{300, "posSmaller", 270}, Case{875, "posBigger", 875},
                          Case{300, "posBigger", 300 / 0.9}}) {
        nlohmann::json level = nlohmann::json::parse(kFlatLevel);
        level[4] = c.size;
        writeDocument("studioData_1.json", level.dump());
        auto d = run(intoEditor(2) + tap(70, tool("position")) + tap(80, tool(c.button)) + "120 end\n");
        ASSERT_TRUE(d.is_object()) << output;
        const auto saved = readDocument("studioData_1.json");
        EXPECT_NEAR(saved[4].get<double>(), c.after, 1e-6) << c.size << " " << c.button;
        EXPECT_NEAR(d["editor"]["preview"]["picture"]["width"].get<double>(), 0.8 * c.after, 1e-6);
        // The level's zoom follows the rule: the object's right edge stays on screen.
        EXPECT_NEAR(saved[5].get<double>(), std::min(1.0, 377.4 / (270 + c.after / 2)), 1e-6);
    }
}

TEST_F(Editor, BehindPutsTheBackgroundInFrontAndThePanMarkerShowsThroughIt) {
    writeDocument("studioData_1.json", kFlatLevel);
    auto d = run(intoEditor(2) + tap(70, tool("position")) + dumpAt(75, "off") + tap(80, tool("behind")) + "90 end\n");
    ASSERT_TRUE(d.is_object()) << output;
    auto off = dumped("off");
    EXPECT_EQ(off["editor"]["preview"]["visible"], true);
    EXPECT_EQ(off["editor"]["preview"]["panAlpha"], 1.0);
    EXPECT_EQ(off["editor"]["canvas"]["order"],
              (nlohmann::json{"ground", "background", "foreground", "eyes", "reference"}));
    EXPECT_EQ(d["editor"]["preview"]["panAlpha"], 0.3);
    EXPECT_EQ(d["editor"]["canvas"]["order"], (nlohmann::json{"ground", "foreground", "background", "eyes", "reference"}));
    EXPECT_EQ(d["editor"]["buttons"]["behind"]["on"], true);
    EXPECT_EQ(readDocument("studioData_1.json")[8], true);
}

TEST_F(Editor, AWonTestRunReopensTheEditorPlayedAndTheNextPlacementClearsIt) {
    writeDocument("studioData_1.json", kFlatLevel);
    fs::copy_file(fs::path(MORVEL_BUNDLE_DIR) / "tex/base/1.png", documents() / "fg_1.png");
    // The desktop simulator's space wins the level in the hand.
    const std::string s = intoEditor(2) + tap(70, tool("play")) + dumpAt(110, "testing") + tap(120, {200, 300}) +
                          "150 key space\n" +
                          dumpAt(200, "won") + tap(210, tool("position")) + "220 end\n";
    auto d = run(s, "--simulator");
    ASSERT_TRUE(d.is_object()) << output;
    auto testing = dumped("testing");
    EXPECT_FALSE(screenUp(testing, "editor")) << output;
    EXPECT_EQ(testing["levelName"], "Flat-cake");
    auto won = dumped("won");
    ASSERT_TRUE(screenUp(won, "editor")) << output;
    EXPECT_EQ(won["editor"]["slot"], 1);
    EXPECT_EQ(won["editor"]["record"][7], true);
    EXPECT_FALSE(screenUp(won, "victory"));
    EXPECT_EQ(readDocument("studioData_1.json")[7], false);
}

TEST_F(Editor, AStripTornApartOnTheObjectDuringATestRunSaysSoAndReopensTheEditor) {
    writeDocument("studioData_1.json", kFlatLevel);
    fs::copy_file(fs::path(MORVEL_BUNDLE_DIR) / "tex/base/1.png", documents() / "fg_1.png");
    // The slab lies from x 150 to 390 with its top at y 503. Thrown down hard half over its
    // right end, the half that meets the slab stops and the other half goes on; thrown on its
    // middle, the strip bounces whole.
    const std::string overTheEnd = "170 fling 385 495 0 60000\n", onTheMiddle = "170 fling 270 495 0 60000\n";
    struct Case {
        const char* label;
        std::string into;  ///< the level on screen by frame 112
        std::string fling;
        bool broken;
    };
    const Case cases[] = {
        {"tested, over the end", intoEditor(2) + tap(70, tool("play")), overTheEnd, true},
        {"tested, on the middle", intoEditor(2) + tap(70, tool("play")), onTheMiddle, false},
        // Played from the list, the level is the player's to break.
        {"from the list, over the end", intoStudio() + tap(50, row(2)), overTheEnd, false},
    };
    for (const Case& c : cases) {
        auto d = run(c.into + tap(112, {200, 300}) + dumpAt(165, "before") + c.fling + dumpAt(172, "after") + (c.broken ? "180 alert 1\n" : "") +
                     "200 end\n");
        ASSERT_TRUE(d.is_object()) << output;
        EXPECT_EQ(dumped("before")["levelName"], "Flat-cake") << c.label << output;
        const auto after = dumped("after");
        EXPECT_EQ(screenUp(after, "editor"), c.broken) << c.label << output;
        EXPECT_EQ(output.find("broken strip") != std::string::npos, c.broken) << c.label;
        if (!c.broken) {
            // It did meet the object, and stays in one piece.
            EXPECT_EQ(after["touchedBase"], true) << c.label;
            EXPECT_TRUE(after["alert"].is_null()) << c.label;
            EXPECT_EQ(after["levelImageVisible"], true) << c.label;
            continue;
        }
        EXPECT_EQ(after["alert"]["title"], "Broken Morvel") << output;
        EXPECT_EQ(after["alert"]["message"], "Oh no, your level breaks the morvel!");
        EXPECT_EQ(after["alert"]["buttons"], (nlohmann::json{"Oh no!"}));
        EXPECT_EQ(after["levelImageVisible"], false);
        EXPECT_EQ(after["editor"]["slot"], 1);
        // A broken run is no win: the played flag stays off, and the alert's button leaves
        // the editor as it is.
        EXPECT_EQ(after["editor"]["record"][7], false);
        EXPECT_TRUE(screenUp(d, "editor")) << output;
        EXPECT_TRUE(d["alert"].is_null());
        EXPECT_EQ(readDocument("studioData_1.json")[7], false);
    }
}

TEST_F(Editor, ATestedLevelStandsOnTheStudiosTilesAndAPlayedOneOnThePlainScreen) {
    writeDocument("studioData_1.json", kFlatLevel);
    fs::copy_file(fs::path(MORVEL_BUNDLE_DIR) / "tex/base/1.png", documents() / "fg_1.png");
    // Two neighbouring squares of the tiles, 22 units wide, below the pan and the level.
    const Point cell{55, 639}, next{77, 639};
    struct Case {
        const char* label;
        std::string into;
        bool tiles;
    };
    for (const Case& c : {Case{"tested from the editor", intoEditor(2) + tap(70, tool("play")), true},
                          Case{"played from the list", intoStudio() + tap(50, row(2)), false}}) {
        const std::string shotPath = (root / "shot.png").string();
        auto d = run(c.into + tap(112, {200, 300}) + "150 screenshot " + shotPath + "\n160 end\n", "", true);
        ASSERT_TRUE(d.is_object()) << output;
        render::Image shot;
        ASSERT_TRUE(render::loadImage(shotPath, shot)) << c.label;
        const double scale = shot.width / layout().W;
        auto grey = [&](Point p) { return shot.pixel(int(p.x * scale), int(p.y * scale))[1]; };
        EXPECT_EQ(std::abs(grey(cell) - grey(next)) > 8, c.tiles) << c.label << ": " << int(grey(cell)) << " " << int(grey(next));
        EXPECT_GT(std::min(grey(cell), grey(next)), 200) << c.label << ": light, under the level";
    }
}

TEST_F(Editor, ThePauseMenusTitleDuringATestRunReopensTheEditor) {
    writeDocument("studioData_1.json", kFlatLevel);
    const MenuLayout m = layout();
    const std::string s = intoEditor(2) + tap(70, tool("play")) + "110 key escape\n" + tap(112, {200, 300}) +
                          tap(125, m.info()) + tap(135, {m.W / 2, m.H / 2 - 65}) + "160 end\n";
    auto d = run(s);
    ASSERT_TRUE(d.is_object()) << output;
    ASSERT_TRUE(screenUp(d, "editor")) << output;
    EXPECT_EQ(d["editor"]["record"][7], false);
    // The back key was ignored while the level was tested.
    EXPECT_NE(output.find("ignored while the editor's level is tested"), std::string::npos);
}

TEST_F(Editor, ADragOnThePreviewMovesTheObjectWithinItsLimitsAndSavesItsPlace) {
    struct Case {
        const char* label;
        double dx, dy;  ///< the finger's motion on screen
        double x, y;    ///< the record's place after it, stage units
    };
    // The preview group stands at the placement's zoom, 0.8 · 1.02 · 370 / (216 + 120) × 1.21, at most 1.
    const double zoom = std::min(1.0, 301.92 / (216 + 120) * 1.21);
    for (const Case& c : {Case{"within", 20, 10, 270 + 20 / zoom / 0.8, 180 + 10 / zoom / 0.8},
                          Case{"far right and down", 900, 900, 1250, 500},
                          Case{"far left and up", -900, -900, 62.5, -500}}) {
        writeDocument("studioData_1.json", kFlatLevel);
        const Point from = at(0, 0), to = at(c.dx, c.dy);
        auto d = run(intoEditor(2) + tap(70, tool("position")) + drag(80, from, to) + "120 end\n");
        ASSERT_TRUE(d.is_object()) << output;
        const auto saved = readDocument("studioData_1.json");
        EXPECT_NEAR(saved[2].get<double>(), c.x, 1e-6) << c.label;
        EXPECT_NEAR(saved[3].get<double>(), c.y, 1e-6) << c.label;
        EXPECT_NEAR(saved[5].get<double>(), std::min(1.0, 377.4 / (c.x + 150)), 1e-6) << c.label;
    }
}

TEST_F(Editor, TheEyesFollowTheFingerOnTheCanvasAndComeBackToRest) {
    writeDocument("studioData_1.json", kFlatLevel);
    fs::copy_file(fs::path(MORVEL_BUNDLE_DIR) / "tex/base/1.png", documents() / "eye_1.png");
    // A desktop canvas is 1000 pixels: a screen unit is 1000 / 370 layer units.
    const Point c = at(0, 0);
    const std::string s = intoEditor(2) + "70 down " + std::to_string(c.x + 100) + " " + std::to_string(c.y) + "\n" +
                          dumpAt(70, "far") + "71 move " + std::to_string(c.x) + " " + std::to_string(c.y + 50) + "\n" +
                          dumpAt(71, "near") + "72 up\n" + dumpAt(73, "lifted") + "120 end\n";
    auto d = run(s);
    ASSERT_TRUE(d.is_object()) << output;
    auto eyes = [&](const char* name) { return dumped(name)["editor"]["canvas"]["eyes"]; };
    EXPECT_EQ(dumped("far")["editor"]["canvas"]["eyesVisible"], true);
    EXPECT_NEAR(eyes("far")[0].get<double>(), 6, 1e-6);  // 8.1 units, shortened to 6
    EXPECT_NEAR(eyes("far")[1].get<double>(), 0, 1e-6);
    EXPECT_NEAR(eyes("near")[0].get<double>(), 0, 1e-6);
    EXPECT_NEAR(eyes("near")[1].get<double>(), 0.03 * 50 * 1000 / 370, 1e-6);
    // They rest a moment where they looked, then go back.
    EXPECT_EQ(eyes("lifted"), eyes("near"));
    EXPECT_EQ(d["editor"]["canvas"]["eyes"], (nlohmann::json{0.0, 0.0}));
}

TEST_F(Editor, ThePhotoMovesUnderTheFingerAndItsSizeButtonsScaleIt) {
    writeDocument("studioData_1.json", kFlatLevel);
    const std::string picture = (fs::path(MORVEL_BUNDLE_DIR) / "tex/base/1.png").string();
    const Point c = at(0, 0);
    // The picker that opens with the tool is cancelled: the dropped photo stays.
    const std::string s = intoEditor(2) + "65 drop " + picture + "\n" + tap(70, tool("image")) +
                          tap(75, {layout().W / 2, layout().H - 50}) + dumpAt(77, "cancelled") +
                          drag(80, c, {c.x + 37, c.y}) + dumpAt(90, "moved") + tap(95, at(29, 245)) +
                          dumpAt(100, "bigger") + tap(105, at(-29, 245)) + "110 end\n";
    auto d = run(s);
    ASSERT_TRUE(d.is_object()) << output;
    auto photo = [&](const char* name) { return dumped(name)["editor"]["canvas"]["photo"]; };
    EXPECT_EQ(dumped("cancelled")["editor"]["tool"], "image");
    EXPECT_EQ(photo("cancelled")["x"], 500.0);
    EXPECT_EQ(photo("cancelled")["visible"], true);
    EXPECT_EQ(dumped("cancelled")["editor"]["canvas"]["alpha"]["foreground"], 0.2);
    // 37 screen units are 100 reference units on the canvas at zoom 1.
    EXPECT_NEAR(photo("moved")["x"].get<double>(), 600, 1e-6);
    EXPECT_NEAR(photo("bigger")["shownWidth"].get<double>(), 1000 / 0.9, 1e-6);
    EXPECT_NEAR(d["editor"]["canvas"]["photo"]["shownWidth"].get<double>(), 1000, 1e-6);
}

TEST_F(Editor, TheNamePadSavesTheHandDrawnNameAndTheTitleShowsIt) {
    writeDocument("studioData_1.json", kFlatLevel);
    const Point c = at(0, 0);
    const std::string s = intoEditor(2) + tap(70, tool("title")) + dumpAt(75, "pad") +
                          drag(80, {c.x - 100, c.y}, {c.x + 100, c.y + 20}, 6) + tap(95, at(50, 75)) + "120 end\n";
    auto d = run(s, "", true);
    ASSERT_TRUE(d.is_object()) << output;
    EXPECT_EQ(dumped("pad")["editor"]["namePad"]["doneAlpha"], 0.3);
    ASSERT_TRUE(documentExists("name_1.png")) << output;
    int w = 0, h = 0;
    std::ifstream png(documents() / "name_1.png", std::ios::binary);
    unsigned char header[24];
    png.read(reinterpret_cast<char*>(header), 24);
    w = (header[16] << 24) | (header[17] << 16) | (header[18] << 8) | header[19];
    h = (header[20] << 24) | (header[21] << 16) | (header[22] << 8) | header[23];
    EXPECT_EQ(w, 500);
    EXPECT_EQ(h, 150);
    EXPECT_TRUE(d["editor"]["namePad"].is_null());
    EXPECT_EQ(d["editor"]["title"]["stencil"], true);
    EXPECT_FALSE(screenUp(d, "busyOverlay"));
}

TEST_F(Editor, ADroppedPictureBecomesTheReferencePhotoAndABrokenOneChangesNothing) {
    writeDocument("studioData_1.json", kFlatLevel);
    writeDocument("broken.png", "\x89PNG\r\n\x1a\n not really a picture");
    const std::string good = (fs::path(MORVEL_BUNDLE_DIR) / "tex/base/1.png").string();
    struct Case {
        std::string file;
        bool taken;
    };
    for (const Case& c : {Case{good, true}, Case{(documents() / "broken.png").string(), false}}) {
        fs::remove(documents() / "ref_1.png");
        // Choosing a painting tool shows the saved reference in grey under the painting.
        auto d = run(intoEditor(2) + "70 drop " + c.file + "\n" + tap(72, tool("foreground")) + "80 end\n", "", true);
        ASSERT_TRUE(d.is_object()) << output;
        EXPECT_EQ(documentExists("ref_1.png"), c.taken) << c.file << output;
        EXPECT_EQ(d["editor"]["canvas"]["hasReference"], c.taken) << c.file;
        EXPECT_EQ(d["editor"]["canvas"]["greyReferenceShown"], c.taken) << c.file;
        if (c.taken) EXPECT_EQ(d["editor"]["canvas"]["photo"]["shownWidth"], 1000.0);
        else EXPECT_NE(output.find("cannot be read; the reference photo stays as it was"), std::string::npos);
    }
}

TEST_F(Editor, TheImageToolListsThePicturesFolderAndARowPicksIt) {
    writeDocument("studioData_1.json", kFlatLevel);
    const fs::path pictures = root / "Pictures";
    fs::create_directories(pictures);
    fs::copy_file(fs::path(MORVEL_BUNDLE_DIR) / "tex/base/1.png", pictures / "b.png");
    fs::copy_file(fs::path(MORVEL_BUNDLE_DIR) / "tex/base/1.png", pictures / "a.PNG");
    std::ofstream(pictures / "notes.txt") << "not a picture";
    launcher = "XDG_PICTURES_DIR='" + pictures.string() + "'";
    // Rows stand 60 units apart from the top; "b.png" is the second.
    auto d = run(intoEditor(2) + tap(70, tool("image")) + dumpAt(75, "picker") + tap(80, {layout().W / 2, 60 + 60}) +
                 "90 end\n");
    ASSERT_TRUE(d.is_object()) << output;
    EXPECT_EQ(dumped("picker")["editor"]["picker"]["files"], (nlohmann::json{"a.PNG", "b.png"}));
    EXPECT_TRUE(d["editor"]["picker"].is_null());
    EXPECT_EQ(d["editor"]["canvas"]["hasReference"], true);
    // Without pixels nothing is written, and that is said once.
    EXPECT_FALSE(documentExists("ref_1.png"));
    EXPECT_NE(output.find("no layer picture is written"), std::string::npos);
}

}  // namespace
}  // namespace morvel::e2e
