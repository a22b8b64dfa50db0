// The special levels' switches through the real game, each met by a flung strip so that the
// pan's swing does not decide how it is hit: the light switch and the torch it lights, the
// volume knob, the reset button's question and the Robo Chef switch.
#include "menu_run.h"
#include "render/image.h"

namespace morvel::e2e {
namespace {

/// Play positions of the special levels.
constexpr int kLightSwitch = 131, kRoboChef = 196, kRadio = 204, kButtons = 266;
/// A flung strip lies flat: its ends are 45 units from its middle, it is 8 units thick.
constexpr double kHalfLength = 45, kHalfThickness = 8;

struct Outline {
    double left, top, right, bottom;
};

class SpecialSwitches : public PauseMenu {
protected:
    std::string startAt(int position) const { return "start " + std::to_string(position) + " seed 3\n"; }
    static std::string fling(int frame, double x, double y, double vx, double vy) {
        return std::to_string(frame) + " fling " + std::to_string(x) + " " + std::to_string(y) + " " +
               std::to_string(vx) + " " + std::to_string(vy) + "\n";
    }
    /// The prop's part of a dump of the level just after its card went.
    nlohmann::json propAtStart(int position, const std::string& prop) {
        auto d = run(startAt(position) + kDismiss, "--frames 30");
        EXPECT_FALSE(d.is_null()) << output;
        return d.is_null() ? nlohmann::json() : d["props"][prop];
    }
    static Outline outlineOf(const nlohmann::json& prop) {
        const auto& o = prop["outline"];
        return {o["left"].get<double>(), o["top"].get<double>(), o["right"].get<double>(), o["bottom"].get<double>()};
    }
};

TEST_F(SpecialSwitches, OnlyAStripMovingRightFastWorksTheLightSwitch) {
    const auto sw = propAtStart(kLightSwitch, "lightSwitch");
    ASSERT_FALSE(sw.is_null());
    const Outline o = outlineOf(sw);
    const double middle = sw["y"].get<double>();
    // A strip coming from the left (or the right) with its middle 50 units below or above the
    // switch's middle, its front end 8 units from the switch; 15 frames later it is flung off
    // the screen, so that nothing it does after the hit (sliding off the pan) counts.
    struct Hit {
        double vx, dy;
    };
    auto hitAt = [&](int frame, Hit h) {
        const double x = h.vx > 0 ? o.left - kHalfLength - 8 : o.right + kHalfLength + 8;
        return fling(frame, x, middle + h.dy, h.vx, 0) + fling(frame + 15, -600, 300, 0, 0);
    };
    struct Case {
        const char* what;
        std::vector<Hit> hits;  ///< one at frame 60, the next (with a new strip) at 100
        bool lit;
        std::vector<bool> switches;
    } cases[] = {
        {"a slow graze below the middle", {{150, 50}}, false, {}},
        {"a fast sweep right below the middle", {{600, 50}}, true, {true}},
        {"a fast sweep right above the middle while dark", {{600, -50}}, false, {}},
        {"a fast sweep left below the middle", {{-600, 50}}, false, {}},
        {"lit, then a fast sweep right above the middle", {{600, 50}, {600, -50}}, false, {true, false}},
        {"lit, then a slow graze above the middle", {{600, 50}, {150, -50}}, true, {true}},
        {"lit, then a fast sweep right below the middle again", {{600, 50}, {600, 50}}, true, {true}},
    };
    for (const Case& c : cases) {
        std::string s = startAt(kLightSwitch) + kDismiss;
        for (size_t i = 0; i < c.hits.size(); ++i) s += hitAt(60 + 40 * static_cast<int>(i), c.hits[i]);
        auto d = run(s + dumpAt(150, "after"), "--frames 150");
        ASSERT_FALSE(d.is_null()) << output;
        auto after = dumped("after");
        EXPECT_EQ(after["props"]["lightSwitch"]["lightOn"], c.lit) << c.what;
        EXPECT_EQ(after["flashlight"]["on"], c.lit) << c.what;
        EXPECT_EQ(after["flashlight"]["switches"], nlohmann::json(c.switches)) << c.what;
        EXPECT_EQ(after["flashlight"]["torchVisible"], c.lit) << "the desktop's torch shows the light: " << c.what;
        EXPECT_DOUBLE_EQ(after["props"]["lightSwitch"]["rotation"].get<double>(), c.lit ? -20 : 0) << c.what;
    }
}

TEST_F(SpecialSwitches, TheLightGoesOutWithTheNextLevel) {
    const auto sw = propAtStart(kLightSwitch, "lightSwitch");
    ASSERT_FALSE(sw.is_null());
    const Outline o = outlineOf(sw);
    std::string s = startAt(kLightSwitch) + kDismiss + fling(60, o.left - kHalfLength - 8, sw["y"].get<double>() + 50, 600, 0) +
                    dumpAt(80, "lit") + "100 key space\n" + tap(200, {200, 300}) + dumpAt(220, "next");
    ASSERT_FALSE(run(s, "--frames 220 --simulator").is_null()) << output;
    ASSERT_TRUE(dumped("lit")["flashlight"]["on"].get<bool>());
    auto next = dumped("next");
    EXPECT_NE(next["levelId"], dumped("lit")["levelId"]);
    EXPECT_FALSE(next["flashlight"]["on"].get<bool>());
    EXPECT_FALSE(next["flashlight"]["torchVisible"].get<bool>());
}

TEST_F(SpecialSwitches, TheTorchDarkensTheWhiteRoomButForAPatchWhereItPoints) {
    const auto sw = propAtStart(kLightSwitch, "lightSwitch");
    ASSERT_FALSE(sw.is_null());
    const Outline o = outlineOf(sw);
    const MenuLayout l = layout();
    const Point middle{l.W / 2, l.H * 0.42}, corner{30, l.H - 40}, aside{100, 560};
    /// The mean brightness (0 … 1) of a 10 × 10 unit square of a screenshot around `p`.
    auto brightness = [&](const render::Image& shot, Point p) {
        const double scale = shot.width / l.W;
        double sum = 0;
        int n = 0;
        for (int y = int((p.y - 5) * scale); y < int((p.y + 5) * scale); ++y)
            for (int x = int((p.x - 5) * scale); x < int((p.x + 5) * scale); ++x, ++n) {
                const uint8_t* px = shot.pixel(x, y);
                sum += (px[0] + px[1] + px[2]) / (3 * 255.0);
            }
        return n ? sum / n : -1;
    };
    struct Case {
        const char* what;
        bool lit;
        std::string afterLight;  ///< script lines once the light is on
        Point bright, dim;       ///< a spot that must stay light, one that must be dark
    } cases[] = {
        {"the light off", false, "", corner, {-1, -1}},
        {"the torch at the middle", true, "", middle, corner},
        {"the torch where the finger went", true, "90 down 100 560\n92 up 100 560\n", aside, middle},
    };
    for (const Case& c : cases) {
        std::string s = startAt(kLightSwitch) + kDismiss;
        if (c.lit) s += fling(60, o.left - kHalfLength - 8, sw["y"].get<double>() + 50, 600, 0) + fling(75, -600, 300, 0, 0);
        const std::string shotPath = (root / "shot.png").string();
        s += c.afterLight + "110 screenshot " + shotPath + "\n" + dumpAt(110, "shot");
        ASSERT_FALSE(run(s, "", /*draw=*/true).is_null()) << output;
        ASSERT_EQ(dumped("shot")["flashlight"]["torchVisible"], c.lit) << c.what;
        render::Image shot;
        ASSERT_TRUE(render::loadImage(shotPath, shot)) << c.what;
        EXPECT_GT(brightness(shot, c.bright), 0.75) << c.what << ": the lit spot";
        if (c.dim.x >= 0) EXPECT_LT(brightness(shot, c.dim), 0.3) << c.what << ": the dark room";
    }
}

TEST_F(SpecialSwitches, TheVolumeKnobChangesAtMostOncePerStripAndByAtMostATenth) {
    // A strip falls on the knob from 30 units above (or is laid on it), or rises into it
    // from 30 below; 15 frames later it is flung off the screen before it could come to rest
    // and win, and a new one is in the hand at once. The knob is found where the keys left it.
    enum Way { LaidOn, FromAbove, FromBelow, SameStripAgain };
    struct Hit {
        int frame;
        Way way;
        double speed;
    };
    struct Case {
        const char* what;
        std::string keys;  ///< the volume keys before the first strip
        std::vector<Hit> hits;
        double volume;  ///< the game's master volume afterwards; < 0: one minus the changes
        int changes;    ///< changes the knob made
    } cases[] = {
        {"a fast fall turns it down by a tenth", "", {{60, FromAbove, 3000}}, 0.9, 1},
        {"a slower fall turns it down by less", "", {{60, FromAbove, 1000}}, -1, 1},
        {"a strip laid on it changes nothing", "", {{60, LaidOn, 0}}, 1, 0},
        {"the same strip twice changes once", "", {{60, FromAbove, 3000}, {68, SameStripAgain, 3000}}, 0.9, 1},
        {"a new strip may change it again", "", {{60, FromAbove, 3000}, {100, FromAbove, 3000}}, 0.8, 2},
        {"a strip from below turns it up", "30 key -\n31 key -\n32 key -\n", {{60, FromBelow, 3000}}, 13.0 / 16 + 0.1, 1},
    };
    for (const Case& c : cases) {
        auto look = run(startAt(kRadio) + kDismiss + c.keys + dumpAt(58, "look"), "--frames 58");
        ASSERT_FALSE(look.is_null()) << output;
        const Outline o = outlineOf(dumped("look")["props"]["volumeKnob"]);
        const double x = (o.left + o.right) / 2;
        std::string events;
        for (size_t i = 0; i < c.hits.size(); ++i) {
            const Hit& h = c.hits[i];
            // The same strip again: from as high above as the first time, before it was flung away.
            const double y = h.way == FromBelow ? o.bottom + kHalfThickness + 30
                             : h.way == LaidOn  ? o.top - kHalfThickness - 1
                                                : o.top - kHalfThickness - 30;
            events += fling(h.frame, x, y, 0, h.way == FromBelow ? -h.speed : h.speed);
            const bool againNext = i + 1 < c.hits.size() && c.hits[i + 1].way == SameStripAgain;
            if (!againNext) events += fling(h.frame + 15, -600, 300, 0, 0);
        }
        auto d = run(startAt(kRadio) + kDismiss + c.keys + events + dumpAt(200, "after"), "--frames 200");
        ASSERT_FALSE(d.is_null()) << output;
        auto after = dumped("after");
        auto k = after["props"]["volumeKnob"];
        const auto changes = k["changes"].get<std::vector<double>>();
        EXPECT_EQ(changes.size(), static_cast<size_t>(c.changes)) << c.what << ": " << k["changes"];
        double sum = 0;
        for (double step : changes) {
            EXPECT_LE(std::abs(step), 0.1 + 1e-12) << c.what;
            EXPECT_GT(std::abs(step), 0) << c.what;
            sum += step;
        }
        const double volume = after["deviceVolume"].get<double>();
        if (c.volume >= 0) EXPECT_NEAR(volume, c.volume, 1e-9) << c.what;
        else EXPECT_NEAR(volume, 1 + sum, 1e-9) << c.what;
        if (c.volume < 0) EXPECT_GT(volume, 0.9) << "a slower strip turns less than a tenth: " << c.what;
        EXPECT_NEAR(k["atVolume"].get<double>(), volume, 1e-9) << "the knob follows: " << c.what;
    }
}

TEST_F(SpecialSwitches, AStripOnTheVolumeKnobIsNotWonWhileTheKnobSlides) {
    // The strip comes to rest on the knob at once, but the knob then slides for 350 ms and
    // carries it: no still frame counts until the knob stands and the strip had a step on it.
    struct Case {
        const char* what;
        double dropFrom;  ///< units above the knob's top
        double speed;     ///< downwards
        std::string keys;  ///< volume keys at the frame after the fling
    } cases[] = {
        {"a fast fall turns it down and it sinks", 30, 3000, ""},
        {"a strip laid on it rises with the volume key", 1, 0, "key +\n"},
    };
    constexpr int kHit = 60, kWatch = 40;
    for (const Case& c : cases) {
        auto look = run(startAt(kRadio) + kDismiss + "30 key -\n" + dumpAt(58, "look"), "--frames 58");
        ASSERT_FALSE(look.is_null()) << output;
        const Outline o = outlineOf(dumped("look")["props"]["volumeKnob"]);
        std::string s = startAt(kRadio) + kDismiss + "30 key -\n" +
                        fling(kHit, (o.left + o.right) / 2, o.top - kHalfThickness - c.dropFrom, 0, c.speed);
        if (!c.keys.empty()) s += std::to_string(kHit + 1) + " " + c.keys;
        for (int f = kHit; f <= kHit + kWatch; ++f) s += dumpAt(f, "f" + std::to_string(f));
        auto end = run(s + dumpAt(kHit + 90, "end"), "--frames " + std::to_string(kHit + 90));
        ASSERT_FALSE(end.is_null()) << output;
        int lastMove = -1;
        double y = dumped("f" + std::to_string(kHit))["props"]["volumeKnob"]["y"];
        for (int f = kHit + 1; f <= kHit + kWatch; ++f) {
            const double now = dumped("f" + std::to_string(f))["props"]["volumeKnob"]["y"];
            if (now != y) lastMove = f;
            y = now;
        }
        ASSERT_GT(lastMove, kHit) << c.what << ": the knob never slid";
        ASSERT_LT(lastMove, kHit + kWatch) << c.what << ": the knob was still sliding";
        for (int f = kHit; f <= lastMove + 1; ++f)
            EXPECT_EQ(dumped("f" + std::to_string(f))["gameState"], "playing")
                << c.what << ": won at frame " << f << " while the knob slid until " << lastMove;
        EXPECT_NE(dumped("end")["gameState"], "playing") << c.what << ": the strip never won on the knob";
    }
}

TEST_F(SpecialSwitches, TheThirdPressOfTheResetButtonAsksWithThreeReallys) {
    const auto button = propAtStart(kButtons, "resetButton");
    ASSERT_FALSE(button.is_null());
    const Outline o = outlineOf(button);
    const double x = (o.left + o.right) / 2, y = o.top - kHalfThickness - 40;
    struct Case {
        const char* lang;
        std::vector<std::string> messages;
    } cases[] = {
        {"en",
         {"Do you really want to reset your progress?", "Do you really really want to reset your progress?",
          "Do you really really really want to reset your progress?"}},
        {"de",
         {"Willst du wirklich deinen Fortschritt zurücksetzen?", "Willst du wirklich wirklich deinen Fortschritt zurücksetzen?",
          "Willst du wirklich wirklich wirklich deinen Fortschritt zurücksetzen?"}},
    };
    for (const Case& c : cases) {
        // Each press: a strip falls on the button; the question is cancelled; the strip is
        // flung away, so a new one comes and the button rises again.
        std::string s = startAt(kButtons) + kDismiss;
        for (int press = 0; press < 3; ++press) {
            const int at = 60 + 80 * press;
            s += fling(at, x, y, 0, 300) + dumpAt(at + 30, "asked" + std::to_string(press + 1));
            if (press < 2) s += std::to_string(at + 40) + " alert 2\n" + fling(at + 41, -600, 300, 0, 0);
        }
        s += "260 alert 1\n" + dumpAt(270, "reset");
        ASSERT_FALSE(run(s, "--frames 270 --lang " + std::string(c.lang)).is_null()) << output;
        for (int press = 1; press <= 3; ++press) {
            auto asked = dumped("asked" + std::to_string(press));
            EXPECT_EQ(asked["gameState"], "showingAlert") << c.lang << " press " << press;
            EXPECT_EQ(asked["alert"]["message"], c.messages[static_cast<size_t>(press - 1)]) << c.lang << " press " << press;
            EXPECT_EQ(asked["props"]["resetButton"]["presses"], press) << c.lang;
        }
        auto reset = dumped("reset");
        EXPECT_EQ(reset["currentLevelIndex"], 1) << "OK on the third question resets: " << c.lang;
        EXPECT_EQ(reset["gameState"], "hack") << c.lang;
        EXPECT_TRUE(documentExists("didReset.json")) << c.lang;
    }
}

TEST_F(SpecialSwitches, RoboChefSwitchedOnPlaysLevelAfterLevelWithoutAFinger) {
    const auto sw = propAtStart(kRoboChef, "roboChefSwitch");
    ASSERT_FALSE(sw.is_null());
    const Outline o = outlineOf(sw);
    // The strip rises into the switch's foot from 10 units below (inside the robot's head,
    // whose outline stops nothing from within); the simulator's space then wins each level,
    // and everything after it (the photograph's tap, the card, the strip) is the robot's.
    std::string s = startAt(kRoboChef) + kDismiss + fling(60, (o.left + o.right) / 2, o.bottom + kHalfThickness + 10, 0, -600) +
                    dumpAt(80, "on") + "82 key space\n" + dumpAt(400, "second") + "410 key space\n" + dumpAt(760, "third");
    ASSERT_FALSE(run(s, "--frames 760 --simulator").is_null()) << output;
    auto on = dumped("on"), second = dumped("second"), third = dumped("third");
    EXPECT_TRUE(on["roboChef"]["on"].get<bool>());
    EXPECT_TRUE(on["roboChef"]["panelVisible"].get<bool>());
    EXPECT_DOUBLE_EQ(on["props"]["roboChefSwitch"]["rotation"].get<double>(), 30) << "the switch turned up";
    for (const auto& [name, d, position] : {std::tuple{"second", second, kRoboChef + 1}, {"third", third, kRoboChef + 2}}) {
        EXPECT_EQ(d["currentLevelIndex"], position) << name << ": the robot tapped the photograph on";
        EXPECT_TRUE(d["roboChef"]["on"].get<bool>()) << name << ": it stays on after the switch's level";
        EXPECT_TRUE(d["roboChef"]["panelVisible"].get<bool>()) << name;
        EXPECT_TRUE(d["gameState"] == "holding" || d["gameState"] == "playing")
            << name << ": the robot took the card away and plays the strip, " << d["gameState"];
        EXPECT_NE(d["titleCard"]["visible"], true) << name;
    }
    EXPECT_GT(third["roboChef"]["robotTouches"].get<int>(), second["roboChef"]["robotTouches"].get<int>());
    EXPECT_NE(third["roboChef"]["panelText"], "Robo Chef working") << "each lifted tap shows a line of its own";
}

}  // namespace
}  // namespace morvel::e2e
