// The strip's variants, the skin tones and the hand's accessories as a player meets them:
// chosen in the shop (a script's "shop" lines), shown on the next strip, saved at once and
// back after a restart, whatever the saved files hold.
#include <set>

#include "game_runner.h"

namespace morvel::e2e {
namespace {

/// The card goes at frame 10; the hand brings the first strip 200 ms later.
const std::string kDismiss = "10 down 200 300\n11 up\n";

// The tests play through the shop script lines and judge by the looks part of the dump and by the
// saved documents. Each run is a new process on the same data folder, so inside one test a look
// chosen in one run is still saved for the next, unless freshData is called in between.
class Looks : public GameRun {
protected:
    /// The strip's looks at the end of a run that dismisses the card first.
    nlohmann::json looksAfter(const std::string& script, int frames = 60) {
        // The dismissing tap at frames 10 and 11 comes first in the text, yet callers add lines
        // for frame 5 after it, so the text need not be in frame order. A look chosen at frame 5
        // is in place before the card goes.
        auto dump = run(kDismiss + script, "--frames " + std::to_string(frames));
        // A run without a dump yields null, so the caller can stop there and print the console.
        return dump.is_null() ? dump : dump["looks"];
    }
    /// A new player: no saved file.
    void freshData() {
        // Only the documents go. Whatever else a run left under root/data, such as share, stays
        // until a test removes it itself.
        fs::remove_all(documents());
        fs::create_directories(documents());
    }
};

// Turns tint parts from the 0 to 1 scale into 0 to 255. Rounding matters: 206/255 may come back as
// 205.9999 after the trip through JSON, and plain truncation would make that 205. One number comes
// out per part, so a tint with a fourth part would not equal the three-number colours in the
// tests.
std::vector<int> rgb255(const nlohmann::json& tint) {
    std::vector<int> out;
    for (const auto& c : tint) out.push_back(static_cast<int>(std::lround(c.get<double>() * 255)));
    return out;
}

// What the dump must show for one variant.
struct VariantCase {
    std::string name;
    // Passing means being any one of these; the plain looks accept four band pictures, the others
    // exactly one.
    std::set<int> frames;
    bool overlay;
    std::vector<std::string> extras;  // per segment, "" for none
    // Null when the variant has no splash colour, otherwise its red, green and blue.
    nlohmann::json splash;
};

// The cases share one data folder, so from the second on each run starts with the previous variant
// saved and must replace it both on the strip and in the file.
TEST_F(Looks, EveryVariantShowsItsBandOverlayExtrasAndSplashOnTheNextStrip) {
    const std::vector<std::string> none(8, "");
    std::vector<std::string> anchovy = none;
    // Segments count from 0 here while the picture names count from 1: index 4 takes picture 5 and
    // index 6 takes picture 7.
    anchovy[4] = "tex/mod/anchovy_add_5.png";
    anchovy[6] = "tex/mod/anchovy_add_7.png";
    const std::vector<VariantCase> cases = {
        {"morvel", {1, 2, 3, 4}, false, none, nullptr},
        {"vegan", {1, 2, 3, 4}, false, none, nullptr},
        {"uranium", {6}, true, none, nullptr},
        {"old", {7}, false, none, nullptr},
        {"rainbow", {8}, false, none, nullptr},
        {"pancake", {10}, false, none, nullptr},
        {"sausage", {11}, true, none, nullptr},
        {"arm", {13}, true, none, nullptr},  // the default skin tone 2
        {"money", {17}, false, none, nullptr},
        {"marker", {20}, false, none, nullptr},
        {"anchovy", {9}, false, anchovy, {188, 183, 167}},
        {"rick", {19}, true, none, {155, 197, 125}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Chosen while the card shows: the first strip already wears it.
        auto looks = looksAfter("5 shop variant " + c.name + "\n");
        ASSERT_FALSE(looks.is_null()) << output;
        EXPECT_EQ(looks["variant"], c.name);
        EXPECT_TRUE(c.frames.count(looks["bandFrame"].get<int>())) << looks["bandFrame"];
        EXPECT_EQ(looks["overlayShown"], c.overlay);
        // The picture is compared only where an overlay is due; its name comes from the variant,
        // for example tex/mod/arm_30.png.
        if (c.overlay) EXPECT_EQ(looks["overlayPicture"], "tex/mod/" + c.name + "_30.png");
        EXPECT_EQ(looks["extras"].get<std::vector<std::string>>(), c.extras);
        EXPECT_EQ(looks["splashColor"], c.splash);
        EXPECT_EQ(looks["oldDotsShown"], c.name == "old");
        EXPECT_EQ(readDocument("morvelMod.json"), c.name);
    }
}

TEST_F(Looks, TheArmTakesTheFrameAndOverlayTintOfTheSkinTone) {
    const std::vector<std::pair<int, std::vector<int>>> tones = {
        {1, {255, 206, 183}}, {2, {250, 187, 156}}, {3, {232, 151, 104}}, {4, {179, 94, 60}}, {5, {104, 54, 31}}};
    for (const auto& [tone, rgb] : tones) {
        SCOPED_TRACE(tone);
        // Tone and variant are both set before the card goes at frame 10, so the first strip
        // already has the pair.
        auto looks = looksAfter("5 shop skin " + std::to_string(tone) + "\n6 shop variant arm\n");
        ASSERT_FALSE(looks.is_null()) << output;
        // Tone 1 gives frame 12 and tone 5 gives 16; the default tone 2 gives the 13 expected of
        // the arm in the variant table above.
        EXPECT_EQ(looks["bandFrame"], 11 + tone);
        EXPECT_EQ(rgb255(looks["overlayTint"]), rgb);
        EXPECT_EQ(rgb255(looks["handTint"]), rgb);
        EXPECT_EQ(readDocument("skinColor.json"), tone);
    }
    // Any other variant's overlay keeps its own colours.
    auto looks = looksAfter("5 shop skin 4\n6 shop variant rick\n");
    EXPECT_EQ(rgb255(looks["overlayTint"]), (std::vector<int>{255, 255, 255}));
}

TEST_F(Looks, AccessoriesStackInTheTableOrderWhateverOrderTheyGoOnIn) {
    const std::vector<std::string> expected = {"mouth", "tattoo", "diamond", "oven"};
    const std::vector<std::vector<std::string>> orders = {
        {"mouth", "tattoo", "diamond", "oven"}, {"oven", "diamond", "tattoo", "mouth"}, {"diamond", "oven", "mouth", "tattoo"}};
    for (const auto& order : orders) {
        // Without this the accessories of the previous order would still be saved, and the check
        // of the file's order would see a mix of both.
        freshData();
        std::string script;
        int frame = 30;
        // Each accessory gets a frame of its own, 30 to 33, which fixes the order they go on in.
        for (const auto& name : order) script += std::to_string(frame++) + " shop wear " + name + "\n";
        auto looks = looksAfter(script);
        ASSERT_FALSE(looks.is_null()) << output;
        for (int hand = 0; hand < 3; ++hand)
            EXPECT_EQ(looks["accessoryStacks"][hand].get<std::vector<std::string>>(), expected)
                << "hand " << hand + 1 << " after putting on " << nlohmann::json(order);
        // The file keeps the order they went on in; the drawing follows the table.
        EXPECT_EQ(readDocument("handAccessoires.json").get<std::vector<std::string>>(), order);
    }
}

TEST_F(Looks, TheOneRingHidesTheHandWithAllItWearsAndTakingItOffBringsThemBack) {
    // The ring goes on between the other two, yet is expected last in the stack, after the tattoo.
    auto worn = looksAfter("30 shop wear mouth\n31 shop wear lotr\n32 shop wear tattoo\n");
    ASSERT_FALSE(worn.is_null()) << output;
    EXPECT_EQ(worn["handAlpha"], (nlohmann::json{0, 0, 0, 0}));
    EXPECT_EQ(worn["accessoryStacks"][0], (nlohmann::json{"mouth", "tattoo", "lotr"}));

    // The three accessories are still saved from the run above, so this puts them on a second time
    // before the ring comes off. The lists below hold each name once, so wearing something twice
    // must not double it.
    auto off = looksAfter("30 shop wear mouth\n31 shop wear lotr\n32 shop wear tattoo\n40 shop remove lotr\n");
    EXPECT_EQ(off["handAlpha"], (nlohmann::json{1, 1, 1, 1}));
    EXPECT_EQ(off["accessoryStacks"][0], (nlohmann::json{"mouth", "tattoo"}));
    EXPECT_EQ(readDocument("handAccessoires.json"), (nlohmann::json{"mouth", "tattoo"}));

    // Worn when the game starts, the ring hides the hand from the first strip on.
    auto restarted = run(kDismiss, "--frames 60");
    // The ring was taken off in the previous run, so a restart must show the hand; this is the
    // counterpart to the saved ring below.
    EXPECT_EQ(restarted["looks"]["handAlpha"], (nlohmann::json{1, 1, 1, 1}));
    writeDocument("handAccessoires.json", R"(["lotr","net"])");
    restarted = run(kDismiss, "--frames 60");
    EXPECT_EQ(restarted["looks"]["handAlpha"], (nlohmann::json{0, 0, 0, 0}));
    EXPECT_EQ(restarted["looks"]["accessoryStacks"][1], (nlohmann::json{"net", "lotr"}));
}

// No shop line is used, so everything checked here can come only from the three files. Tone 4 puts
// the arm on frame 11 + 4 = 15, and the accessories saved as oven, mouth are stacked as mouth,
// oven.
TEST_F(Looks, TheSavedLooksComeBackAtStartUp) {
    writeDocument("morvelMod.json", R"("arm")");
    writeDocument("skinColor.json", "4");
    writeDocument("handAccessoires.json", R"(["oven","mouth"])");
    auto looks = looksAfter("");
    ASSERT_FALSE(looks.is_null()) << output;
    EXPECT_EQ(looks["variant"], "arm");
    EXPECT_EQ(looks["skinTone"], 4);
    EXPECT_EQ(looks["bandFrame"], 15);
    EXPECT_EQ(rgb255(looks["overlayTint"]), (std::vector<int>{179, 94, 60}));
    EXPECT_EQ(looks["accessoryStacks"][2], (nlohmann::json{"mouth", "oven"}));
}

TEST_F(Looks, DamagedLookFilesFallBackToTheDefaultsAndKeepWhatCanBeRead) {
    struct Case {
        const char* file;
        const char* text;
        const char* variant;
        int tone;
        nlohmann::json stack;
    };
    // The kinds of damage are JSON cut short, an unknown name, a number where a name belongs, a
    // tone out of range, a tone given as a string, and an object in place of a list.
    const std::vector<Case> cases = {
        {"morvelMod.json", "{\"arm", "morvel", 2, nlohmann::json::array()},
        {"morvelMod.json", "\"crocodile\"", "morvel", 2, nlohmann::json::array()},
        {"morvelMod.json", "17", "morvel", 2, nlohmann::json::array()},
        {"skinColor.json", "9", "morvel", 2, nlohmann::json::array()},
        {"skinColor.json", "\"4\"", "morvel", 2, nlohmann::json::array()},
        {"handAccessoires.json", "{\"mouth\":1}", "morvel", 2, nlohmann::json::array()},
        // A name the game does not know has no pictures: skipped, the rest worn.
        {"handAccessoires.json", R"(["crown","tattoo"])", "morvel", 2, {"tattoo"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.text);
        // Clearing first leaves exactly one damaged file per case, so the other looks must show
        // their defaults.
        freshData();
        writeDocument(c.file, c.text);
        auto looks = looksAfter("");
        ASSERT_FALSE(looks.is_null()) << output;
        EXPECT_EQ(looks["variant"], c.variant);
        EXPECT_EQ(looks["skinTone"], c.tone);
        EXPECT_EQ(looks["accessoryStacks"][0], c.stack);
    }
}

TEST_F(Looks, LeavingTheRainbowTakesItsTrailsAwayAtOnce) {
    // The strip falls from the hand at frame 80 and paints as it goes.
    const std::string falling = "5 shop variant rainbow\n80 down 200 300\n81 up\n";
    auto painting = looksAfter(falling, 110);
    ASSERT_FALSE(painting.is_null()) << output;
    ASSERT_EQ(painting["rainbowLayers"].size(), 6u);
    int strokes = 0;
    // Starts at the pan and moves down with each layer, so every index must be strictly lower than
    // the one before. With the pan at 20, layers at 19, 18, 17 pass, while a repeated 18 fails.
    int below = painting["panIndex"].get<int>();
    for (const auto& layer : painting["rainbowLayers"]) {
        strokes += layer["strokes"].get<int>();
        EXPECT_LT(layer["index"].get<int>(), below) << layer["name"] << " lies under the one before it, all under the pan";
        below = layer["index"].get<int>();
    }
    EXPECT_GT(strokes, 0) << "a falling rainbow paints";
    EXPECT_EQ(painting["rainbowLayers"][0]["name"], "rainbowRed");

    // The same fall again, with the change at frame 110 and the run ending at 111, so the layers
    // get no time to fade out.
    auto after = looksAfter(falling + "110 shop variant money\n", 111);
    EXPECT_TRUE(after["rainbowLayers"].empty());
}

TEST_F(Looks, TheMarkerDrawsALineUnderThePan) {
    auto looks = looksAfter("5 shop variant marker\n80 down 200 300\n81 up\n", 110);
    ASSERT_FALSE(looks.is_null()) << output;
    EXPECT_GT(looks["markerStrokes"].get<int>(), 0);
    // The same fall with a variant that does not draw, to show that the strokes come from the
    // marker.
    auto parked = looksAfter("5 shop variant pancake\n80 down 200 300\n81 up\n", 110);
    EXPECT_EQ(parked["markerStrokes"], 0);
}

TEST_F(Looks, TheStripIsACarrotAfterTheVeganLevelIsWonWhateverTheVariant) {
    std::string list;
    // Errors are not merged into this output, unlike in run(), because the text is parsed as JSON.
    FILE* p = popen((std::string("'") + MORVEL_BINARY + "' --list-levels --bundle-dir '" + MORVEL_BUNDLE_DIR + "'").c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) list.append(buf, n);
    pclose(p);
    int veganPosition = 0;
    for (const auto& level : nlohmann::json::parse(list, nullptr, false))
        if (level["names"]["en"] == "Vegan Morvel" || level["id"] == 303) veganPosition = level["position"];
    // Zero means that no level matched; the start line below would then have no level to name.
    ASSERT_GT(veganPosition, 0);
    for (const std::string variant : {"morvel", "pancake", "arm"}) {
        SCOPED_TRACE(variant);
        // The simulator's space wins the vegan level; a tap on the photograph goes on, a
        // tap on the next card brings the strip.
        const std::string script = "start " + std::to_string(veganPosition) + "\n5 shop variant " + variant + "\n" +
                                   kDismiss + "60 key space\n400 down 200 300\n401 up\n460 down 200 300\n461 up\n";
        auto dump = run(script, "--frames 520 --simulator");
        ASSERT_FALSE(dump.is_null()) << output;
        EXPECT_EQ(dump["gameState"], "holding");
        EXPECT_NE(dump["levelId"], 303) << "the next level";
        // None of the three variants has band frame 5 of its own: morvel uses 1 to 4, pancake 10
        // and the arm 13 at the default tone. A 5 therefore shows that the carrot overrides the
        // variant.
        EXPECT_EQ(dump["looks"]["bandFrame"], 5);
    }
}

TEST_F(Looks, JuicyVariantsSplashWhenAnEndLandsFastAndTheOthersDoNot) {
    // Thrown down hard at the pancake: the ends hit it at well over 200 units a second.
    const std::string hardLanding = "80 down 200 300\n81 up\n85 fling 450 420 0 600\n";
    for (const std::string variant : {"anchovy", "rick", "pancake", "morvel"}) {
        SCOPED_TRACE(variant);
        freshData();
        // Saved beforehand instead of chosen in the shop, so the variant is known from start-up.
        writeDocument("morvelMod.json", "\"" + variant + "\"");
        auto dump = run(kDismiss + hardLanding, "--frames 130");
        ASSERT_FALSE(dump.is_null()) << output;
        const bool juicy = variant == "anchovy" || variant == "rick";
        ASSERT_EQ(dump["props"].contains("splash"), juicy) << "only a juicy strip brings a splash step to a dry level";
        if (!juicy) continue;
        int drops = 0;
        // The drops are summed over all splashes, so a single splash without drops does not fail
        // the test.
        for (const auto& made : dump["props"]["splash"]["dropsPerSplash"]) drops += made.get<int>();
        EXPECT_GT(drops, 0);
    }
}

TEST_F(Looks, TheAppIconFollowsTheVariantAndTheLauncherFindsIt) {
    const fs::path entry = root / "data" / "share" / "applications" / "morvel.desktop";
    const fs::path icon = root / "data" / "share" / "icons" / "hicolor" / "256x256" / "apps" / "morvel.png";
    auto icons = [&](const std::string& script, int frames) {
        auto dump = run(script, "--frames " + std::to_string(frames));
        // Null differs even from the empty list, so a failed run cannot pass as one that set no
        // icon.
        return dump.is_null() ? nlohmann::json() : dump["appIcons"];
    };
    struct Case {
        const char* what;
        const char* savedVariant;  // before the first run; null: none
        bool firstRun;
        std::string script;
        int frames;
        nlohmann::json expected;
    };
    // The two first-run cases with rick differ only in length, 170 and 200 frames, and so bracket
    // the moment of the delayed change: nothing yet in the first, the icon set in the second.
    const std::vector<Case> cases = {
        {"the default look on a fresh install", nullptr, true, "", 400, nlohmann::json::array()},
        {"a saved look on the first run, 3000 ms after start-up", "rick", true, "", 170, nlohmann::json::array()},
        {"a saved look on the first run, 3000 ms after start-up", "rick", true, "", 200, {"rick"}},
        {"a saved look on a later run", "rick", false, "", 400, nlohmann::json::array()},
        {"a change in play, at once", nullptr, false, kDismiss + "100 shop variant pancake\n", 101, {"pancake"}},
        {"choosing the look already worn", "money", false, kDismiss + "100 shop variant money\n", 101,
         nlohmann::json::array()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " at frame " + std::to_string(c.frames));
        // The launcher entry and icon lie outside the documents, so freshData alone would leave
        // those of the previous case and break the check that no entry exists.
        fs::remove_all(root / "data");
        freshData();
        if (c.savedVariant) writeDocument("morvelMod.json", std::string("\"") + c.savedVariant + "\"");
        // This file is what separates a later run from a first one in these cases.
        if (!c.firstRun) writeDocument("firstAppV.json", "2.22");
        EXPECT_EQ(icons(c.script, c.frames), c.expected);
        // The entry must exist exactly when an icon change is expected, so keeping the current
        // look must not write one.
        EXPECT_EQ(fs::exists(entry), !c.expected.empty());
        if (c.expected.empty()) continue;
        EXPECT_TRUE(fs::is_regular_file(icon));
        std::ifstream in(entry);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_NE(text.str().find("Icon=" + fs::absolute(icon).string() + "\n"), std::string::npos) << text.str();
        EXPECT_NE(text.str().find("X-Morvel-Icon=" + c.expected.back().get<std::string>()), std::string::npos);
    }

    // A launcher folder that cannot be written: logged, and play goes on.
    fs::remove_all(root / "data");
    freshData();
    writeDocument("firstAppV.json", "2.22");
    // A plain file where the share folder belongs stops folders from being created below it for
    // any user, while withdrawn write permission would not stop root.
    std::ofstream(root / "data" / "share") << "not a folder";
    auto dump = run(kDismiss + "100 shop variant pancake\n", "--frames 120");
    ASSERT_FALSE(dump.is_null()) << output;
    EXPECT_NE(output.find("Error Setting Icon:"), std::string::npos) << output;
    EXPECT_EQ(dump["looks"]["variant"], "pancake");
    EXPECT_EQ(readDocument("morvelMod.json"), "pancake");
}

}  // namespace
}  // namespace morvel::e2e
