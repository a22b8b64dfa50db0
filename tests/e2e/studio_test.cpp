// Morvel Studio through the real game: in from the pause menu, the list of own levels, a new
// slot, playing an own level to a win and back, deleting, and damaged files.
#include "maker_server.h"
#include "menu_run.h"

namespace morvel::e2e {
namespace {

/// An own level the strip can win: a flat slab in the middle of its picture, clear of the pan.
const char* kFlatLevel = R"(["Flat-cake", [[-400,-60,400,-60,400,60,-400,60]], 270, 180, 300, 0.85, 0.9, false, false])";

class Studio : public PauseMenu {
protected:
    /// The pause menu opened at frame `at` and its studio button tapped ten frames later.
    std::string intoStudio(const std::string& device = "desktop", int at = 30) {
        const MenuLayout m = layout(device);
        const double bandY = std::max(0.66 * m.H, m.H / 2 + 100);
        return kDismiss + tap(at, m.info()) + tap(at + 10, {m.W / 2, 0.47 * bandY + 0.53 * m.H});
    }
    /// Row i of the studio menu (0: the level of the day) with the list at its top.
    Point row(int i, double dx = 0) { return {layout().W / 2 + dx, 80.0 + 100 * (i + 1)}; }
    static std::vector<nlohmann::json> slotsListed(const nlohmann::json& dump) {
        std::vector<nlohmann::json> slots;
        for (const auto& r : dump["studioMenu"]["rows"])
            if (r["kind"] == "level") slots.push_back({r["slot"], r["text"], r["damaged"]});
        return slots;
    }
    static bool screenUp(const nlohmann::json& dump, const std::string& name) {
        for (const auto& s : dump["screens"])
            if (s == name) return true;
        return false;
    }
    std::string fileBytes(const std::string& name) {
        std::ifstream in(documents() / name, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

TEST_F(Studio, TheStudioButtonOpensTheListOfOwnLevelsAndNewLevelTakesTheFirstFreeSlot) {
    writeDocument("studioData_1.json", R"(["Apple-pie"])");
    writeDocument("studioData_2.json", R"(["A very–long-name with-hyphen and more words"])");
    writeDocument("studioData_4.json", kFlatLevel);
    // Rows: day, shop, 1, 2, 4, new at row 5.
    // "New Level" opens the editor on the slot; its back button brings the list back.
    auto d = run(intoStudio() + dumpAt(50, "menu") + tap(60, row(5)) + dumpAt(70, "after") + tap(80, {30, 40}),
                 "--frames 120");
    ASSERT_FALSE(d.is_null()) << output;
    auto menu = dumped("menu");
    ASSERT_TRUE(screenUp(menu, "studioMenu")) << output;
    EXPECT_EQ(slotsListed(menu), (std::vector<nlohmann::json>{{1, "Apple pie", false},
                                                                {2, "A very–long name with ...", false},
                                                                {4, "Flat cake", false}}));
    EXPECT_EQ(menu["studioMenu"]["newLevelSlot"], 3);
    std::vector<std::string> kinds;
    for (const auto& r : menu["studioMenu"]["rows"]) kinds.push_back(r["kind"]);
    EXPECT_EQ(kinds, (std::vector<std::string>{"daily", "shop", "level", "level", "level", "new", "import"}));
    // The slot is saved under its first name at once and listed in its place.
    EXPECT_EQ(dumped("after")["editor"]["slot"], 3);
    EXPECT_EQ(readDocument("studioData_3.json")[0], "Thing #3");
    EXPECT_EQ(slotsListed(d)[2], (nlohmann::json{3, "Thing #3", false}));
    EXPECT_EQ(d["studioMenu"]["newLevelSlot"], 5);
}

TEST_F(Studio, AnOwnLevelIsPlayedLikeACatalogueLevelWonAndLeadsBackToTheList) {
    writeDocument("studioData_1.json", kFlatLevel);
    fs::copy_file(fs::path(MORVEL_BUNDLE_DIR) / "tex/base/1.png", documents() / "fg_1.png");
    const std::string s = intoStudio() + tap(50, row(2, -50)) + dumpAt(60, "card") + tap(70, {200, 300}) +
                          "120 fling 270 470 0 0\n" + dumpAt(400, "won") + tap(420, {200, 300}) + dumpAt(430, "back") +
                          tap(440, {30, 40}) + dumpAt(450, "left");
    auto d = run(s, "--frames 450");
    ASSERT_FALSE(d.is_null()) << output;
    auto card = dumped("card");
    EXPECT_FALSE(screenUp(card, "studioMenu"));
    EXPECT_EQ(card["levelId"], 0);  // the user level stands where a catalogue level would
    EXPECT_EQ(card["mainBodyChains"], 1);
    EXPECT_EQ(card["levelName"], "Flat-cake");
    auto won = dumped("won");
    EXPECT_EQ(won["gameState"], "victory") << output;
    auto back = dumped("back");
    ASSERT_TRUE(screenUp(back, "studioMenu")) << output;
    EXPECT_EQ(slotsListed(back), (std::vector<nlohmann::json>{{1, "Flat cake", false}}));
    // Leaving the studio brings the catalogue level back; the level was only played, not saved.
    EXPECT_FALSE(screenUp(d, "studioMenu"));
    EXPECT_EQ(d["levelId"], idAt(1));
    EXPECT_EQ(fileBytes("studioData_1.json"), kFlatLevel);
    EXPECT_NE(output.find("_back menu"), std::string::npos);
}

TEST_F(Studio, TheOptionsDeleteALevelWithItsPicturesAfterTheQuestion) {
    writeDocument("studioData_1.json", R"(["Apple-pie"])");
    writeDocument("studioData_2.json", R"(["Cherry"])");
    for (const char* p : {"fg_2.png", "bg_2.png", "name_2.png"}) writeDocument(p, "png");
    const std::string s = intoStudio() + tap(50, row(3, 130)) + dumpAt(55, "options") + "60 alert 2\n" +
                          dumpAt(65, "question") + "70 alert 1\n" + dumpAt(200, "after");
    auto d = run(s, "--frames 200");
    ASSERT_FALSE(d.is_null()) << output;
    EXPECT_EQ(dumped("options")["alert"], (nlohmann::json{{"title", "Cherry"}, {"message", ""},
                                                           {"buttons", {"Edit level", "Delete Level", "Cancel"}}}));
    EXPECT_EQ(dumped("question")["alert"]["message"], "Do you really want to delete this level?");
    for (const char* gone : {"studioData_2.json", "fg_2.png", "bg_2.png", "name_2.png"}) EXPECT_FALSE(documentExists(gone)) << gone;
    EXPECT_TRUE(documentExists("studioData_1.json"));
    EXPECT_EQ(slotsListed(d), (std::vector<nlohmann::json>{{1, "Apple pie", false}}));
    EXPECT_EQ(d["studioMenu"]["newLevelSlot"], 2);
}

TEST_F(Studio, ADamagedSlotIsListedKeptAndOnlyOfferedForDeleting) {
    const std::string broken = "[\"Half a fi";
    writeDocument("studioData_1.json", broken);
    writeDocument("studioData_2.json", R"(["Pie", [[0,0,"x",0,1,1]]])");
    // Row 2 is the first damaged slot: its tap asks to delete; "Cancel" keeps it. "New Level"
    // (row 4) passes both by.
    const std::string s = intoStudio() + dumpAt(50, "menu") + tap(60, row(2)) + dumpAt(65, "question") +
                          "70 alert 2\n" + tap(80, row(4)) + dumpAt(90, "after");
    auto d = run(s, "--frames 90");
    ASSERT_FALSE(d.is_null()) << output;
    EXPECT_EQ(slotsListed(dumped("menu")),
              (std::vector<nlohmann::json>{{1, "Thing #1", true}, {2, "Thing #2", true}}));
    EXPECT_EQ(dumped("question")["alert"]["buttons"], (nlohmann::json{"Delete", "Cancel"}));
    EXPECT_EQ(fileBytes("studioData_1.json"), broken);
    EXPECT_EQ(readDocument("studioData_3.json")[0], "Thing #3");
    EXPECT_NE(output.find("studioData_1.json is damaged"), std::string::npos) << output;
    EXPECT_NE(output.find("studioData_2.json is damaged (an outline holds a number out of range)"), std::string::npos);
}

TEST_F(Studio, TheBackKeyLeavesTheStudioAndABrokenPictureStillPlays) {
    writeDocument("studioData_1.json", kFlatLevel);
    writeDocument("fg_1.png", "\x89PNG\r\n\x1a\n not really a picture");
    writeDocument("eye_1.png", std::string(5000, '\0'));
    const MenuLayout m = layout();
    const std::string s = intoStudio() + tap(50, row(2)) + dumpAt(60, "played") + tap(70, {200, 300}) +
                          tap(100, m.info()) + tap(110, {m.W / 2, m.H / 2 - 65}) + dumpAt(120, "again") +
                          "130 key escape\n" + dumpAt(160, "left");
    auto d = run(s, "--frames 160");
    ASSERT_FALSE(d.is_null()) << output;
    auto played = dumped("played");
    EXPECT_EQ(played["gameState"], "hack") << output;
    EXPECT_EQ(played["levelId"], 0);
    EXPECT_EQ(played["mainBodyChains"], 1);
    // The pause menu's title leads back to the studio while an own level is played.
    EXPECT_TRUE(screenUp(dumped("again"), "studioMenu")) << output;
    auto left = dumped("left");
    EXPECT_FALSE(screenUp(left, "studioMenu"));
    EXPECT_EQ(left["levelId"], idAt(1));
}

TEST_F(Studio, ALongListFollowsTheFingerAndTheWheelAndADragIsNoTap) {
    for (int slot = 1; slot <= 12; ++slot)
        writeDocument("studioData_" + std::to_string(slot) + ".json", "[\"Pie " + std::to_string(slot) + "\"]");
    // A drag from row 4 up by 300 units, lifted at once: the list goes on after the lift and
    // the lift plays no level. Then the wheel: three notches back up, then far down to the end.
    std::string s = intoStudio() + "50 down 192 480\n";
    for (int f = 51; f <= 56; ++f) s += std::to_string(f) + " move 192 " + std::to_string(480 - 50 * (f - 50)) + "\n";
    s += "57 up\n" + dumpAt(58, "lifted") + dumpAt(150, "flung") + "160 wheel -3\n" + dumpAt(161, "wheeled") +
         "170 wheel 100\n" + dumpAt(260, "end") + tap(270, {layout().W / 2, layout().H - 76 - 100}) +
         dumpAt(280, "tapped") + tap(290, {30, 40});
    auto d = run(s, "--frames 330");
    ASSERT_FALSE(d.is_null()) << output;
    const double lifted = dumped("lifted")["studioMenu"]["scroll"], flung = dumped("flung")["studioMenu"]["scroll"];
    EXPECT_GE(lifted, 300);
    EXPECT_GT(flung, lifted + 50);
    EXPECT_TRUE(screenUp(dumped("flung"), "studioMenu"));  // no level was played
    EXPECT_NEAR(dumped("wheeled")["studioMenu"]["scroll"].get<double>(), flung - 180, 1e-9);
    // At the end of 16 rows the last one stands its height clear of the screen's bottom.
    const double lastRowY = dumped("end")["studioMenu"]["rows"].back()["y"];
    EXPECT_NEAR(lastRowY + 76, layout().H, 1e-6);
    // A tap where "New Level" stands now, the row above the last, starts slot 13.
    EXPECT_TRUE(documentExists("studioData_13.json")) << output;
    EXPECT_EQ(d["studioMenu"]["newLevelSlot"], 14);
}

TEST_F(Studio, TheStudioMusicPlaysOnlyWhileTheMenuIsOpenAndSoundIsOn) {
    const std::string s = "1 dump " + (root / "start.json").string() + "\n" + intoStudio() + dumpAt(60, "open") +
                          tap(70, {30, 40}) + dumpAt(120, "left");
    for (bool sound : {true, false}) {
        writeDocument("soundOn.json", sound ? "true" : "false");
        auto d = run(s, "--frames 120");
        ASSERT_FALSE(d.is_null()) << output;
        auto channel = [&](const char* dump) { return dumped(dump)["channels"]["10"]; };
        EXPECT_EQ(channel("start")["sound"], "audio/studio.mp3");
        EXPECT_EQ(channel("start")["paused"], true);
        EXPECT_EQ(channel("open")["paused"], !sound) << "sound " << sound;
        if (sound) EXPECT_EQ(channel("open")["volume"], 1.0);
        EXPECT_EQ(channel("left")["paused"], true) << "sound " << sound;
    }
}

TEST_F(Studio, ThePrizeDatasMessageStandsUnderTheListWhereTheDeviceShowsIt) {
    fs::create_directories(root / "content");
    const std::string dir = "'" + (root / "content").string() + "'";
    ASSERT_EQ(std::system(("'" + std::string(MORVEL_MAKER) + "' prize set " + dir +
                           " en one two three https://gift.example/en --message 'Paint us a pancake!' > /dev/null")
                              .c_str()),
              0);
    MakerServer server(root / "content");
    ASSERT_NE(server.port(), 0);
    // Devices that keep textures small show no message line.
    for (const auto& [device, shown] : {std::pair{"iphone", true}, std::pair{"desktop", false}}) {
        auto d = run(intoStudio(device, 150) + "200 end\n", std::string("--server ") + server.url() + " --device " + device);
        ASSERT_TRUE(d.is_object()) << output;
        ASSERT_TRUE(screenUp(d, "studioMenu")) << device << output;
        EXPECT_EQ(d["studioMenu"]["message"], "Paint us a pancake!") << device;
        EXPECT_EQ(d["studioMenu"]["messageShown"], shown) << device;
    }
}

TEST_F(Studio, EditLevelOpensTheSlotWithoutWritingOverItAndAHandDrawnNameStandsForTheName) {
    writeDocument("studioData_1.json", kFlatLevel);
    writeDocument("studioData_2.json", R"(["Cherry"])");
    fs::copy_file(fs::path(MORVEL_BUNDLE_DIR) / "tex/studio_newlevel.png", documents() / "name_1.png");
    writeDocument("name_2.png", "not a picture");
    const std::string s = intoStudio() + dumpAt(50, "menu") + tap(60, row(2, 130)) + "65 alert 1\n" + dumpAt(80, "edited");
    auto d = run(s, "--frames 80");
    ASSERT_FALSE(d.is_null()) << output;
    const auto rows = dumped("menu")["studioMenu"]["rows"];
    EXPECT_EQ(rows[2]["stencil"], true);
    EXPECT_EQ(rows[3]["stencil"], false);
    EXPECT_NE(output.find("the name picture name_2.png cannot be read"), std::string::npos) << output;
    // "Edit level" opens the editor on the slot, its hand-drawn name over the title.
    EXPECT_NE(output.find("_buildEditor 1"), std::string::npos) << output;
    EXPECT_EQ(fileBytes("studioData_1.json"), kFlatLevel);
    auto edited = dumped("edited");
    ASSERT_TRUE(screenUp(edited, "editor"));
    EXPECT_EQ(edited["editor"]["slot"], 1);
    EXPECT_EQ(edited["editor"]["title"]["stencil"], true);
}

TEST_F(Studio, TheShopsRowCountsTheMorcoinsAndABrokenCountIsNone) {
    struct Case {
        const char* file;  ///< "cBin.json" ("" none)
        const char* shown;
        bool logged;
    };
    for (const Case& c : {Case{"", "0 Rararevi", false}, Case{"12", "12 Rararevi", false},
                          Case{"\"lots\"", "0 Rararevi", true}, Case{"-3", "0 Rararevi", true},
                          Case{"2.5", "0 Rararevi", true}, Case{"[1,", "0 Rararevi", true}}) {
        fs::remove(documents() / "cBin.json");
        if (*c.file) writeDocument("cBin.json", c.file);
        auto d = run(intoStudio() + "60 end\n");
        ASSERT_TRUE(d.is_object()) << output;
        EXPECT_EQ(d["studioMenu"]["rows"][1]["sub"], c.shown) << c.file;
        EXPECT_EQ(output.find("cBin.json holds no count") != std::string::npos, c.logged) << c.file;
        if (*c.file) EXPECT_EQ(fileBytes("cBin.json"), c.file);
    }
}

TEST_F(Studio, TheMenuSpeaksEveryLanguage) {
    for (const char* lang : {"en", "de", "fr", "es", "ru", "zh", "ja", "ko"}) {
        std::ifstream in(fs::path(MORVEL_SOURCE_DIR) / "data/texts" / (std::string(lang) + ".json"));
        const auto texts = nlohmann::json::parse(in, nullptr, false);
        ASSERT_TRUE(texts.is_object()) << lang;
        const auto& rows = texts["studioTexts"][7];
        auto d = run(intoStudio() + "60 end\n", std::string("--lang ") + lang);
        ASSERT_TRUE(d.is_object()) << output;
        std::vector<std::string> shown;
        for (const auto& r : d["studioMenu"]["rows"]) shown.push_back(r["text"]);
        EXPECT_EQ(shown, (std::vector<std::string>{rows[0], rows[3], rows[1], rows[2]})) << lang;
        EXPECT_NE(shown[0], "") << lang;
    }
}

struct UnlockCase {
    const char* label;
    int position;
    const char* lang;
    const char* line;  ///< under the victory's photo button
};

void PrintTo(const UnlockCase& c, std::ostream* os) { *os << c.label; }

class ColorUnlock : public Studio, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(ColorUnlock, ACatalogueWinAtAColoursLevelSaysTheStudioHasItNow) {
    const auto& c = GetParam();
    // The desktop simulator's space wins the level in the hand.
    const std::string s = "start " + std::to_string(c.position) + "\n" + kDismiss + "80 key space\n";
    auto d = run(s, std::string("--simulator --frames 140 --lang ") + c.lang);
    ASSERT_FALSE(d.is_null()) << output;
    ASSERT_EQ(d["gameState"], "victory") << output;
    EXPECT_EQ(d["victory"]["buttonLine"], c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, ColorUnlock,
    ::testing::Values(UnlockCase{"LightPink", 20, "en", "You unlocked a new color in Morvel Studio!"},
                      UnlockCase{"TheMorvelGradientIsSpecial", 25, "en",
                                 "You unlocked a new special color in Morvel Studio!"},
                      UnlockCase{"NoColourAtThisLevel", 21, "en", ""},
                      UnlockCase{"InGerman", 30, "de", "Du hast eine neue Farbe in Morvel Studio freigeschaltet!"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace morvel::e2e
