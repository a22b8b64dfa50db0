// The sizzle, the slaps and the landing haptics on the real game: the strip is put where a
// sound must (or must not) start, and the game runs frame by frame on its virtual clock.
#include "game/looks/sounds.h"
#include "platform/null/null_audio.h"
#include "play_fixture.h"

namespace fs = std::filesystem;
using namespace morvel;
using namespace morvel::game;

namespace {

TEST(SizzleLevel, JumpsPastTheTargetThenSettlesAndDiesAwaySlowly) {
    // Three segments in the pan: a first peak of 0.4 on the channel, then 0.25.
    double level = nextSizzleLevel(0, 3);
    EXPECT_NEAR(-level / 2, 0.4, 1e-9);
    for (int i = 0; i < 400; ++i) level = nextSizzleLevel(level, 3);
    EXPECT_NEAR(-level / 2, 0.25, 1e-6);
    // None left: 4 % of what remains goes each frame.
    double before = level;
    level = nextSizzleLevel(level, 0);
    EXPECT_NEAR(level, before * 0.96, 1e-12);
    // Six contacts or more are full loudness, never beyond.
    for (int contacts : {6, 8, 12}) EXPECT_EQ(nextSizzleLevel(0, contacts), -1.0) << contacts;
    EXPECT_EQ(nextSizzleLevel(-1, 0), -0.96);
}

TEST(LandingSpeed, AddsTheFourComponentsAndClampsAtOne) {
    EXPECT_NEAR(landingSpeed({300, -200}, {-100, 50}), 0.65, 1e-12);
    EXPECT_EQ(landingSpeed({0, 1000}, {0, 0}), 1.0);
    EXPECT_EQ(landingSpeed({0, 3000}, {200, 0}), 1.0);
    EXPECT_EQ(landingSpeed({0, 0}, {0, 0}), 0.0);
}

class SoundRulesTest : public fixtures::PlayFixture {
protected:
    void start(bool soundOn, const std::string& device = "desktop") {
        writeDocument("soundOn.json", soundOn ? "true" : "false");
        startAndRelease(device);
    }
    /// Frames until the strip touches the object, or -1.
    int framesUntilTouch(int limit) {
        for (int i = 1; i <= limit; ++i) {
            game->frame();
            if (ctx().play.touchedBase) return i;
        }
        return -1;
    }
};

TEST_F(SoundRulesTest, TheSizzleFollowsTheStripInThePanAndTheSwitch) {
    start(true);
    for (int i = 0; i < 120 && ctx().play.panContacts == 0; ++i) game->frame();
    ASSERT_GT(ctx().play.panContacts, 0) << "the strip fell into the pan";
    frames(2);
    const double level = game->sounds().sizzleLevel();
    EXPECT_LT(level, 0);
    EXPECT_DOUBLE_EQ(ctx().services.audio->volume(kSizzleChannel), -level / 2);
    EXPECT_LE(ctx().services.audio->volume(kSizzleChannel), 0.5);
    EXPECT_EQ(ctx().services.audio->channel(kSizzleChannel).loops, -1) << "it loops from start-up and never stops";

    ctx().saved.soundOn = false;
    game->frame();
    EXPECT_EQ(ctx().services.audio->volume(kSizzleChannel), 0) << "silent from the next frame";
    EXPECT_LT(game->sounds().sizzleLevel(), 0) << "the level itself goes on";
}

struct SlapCase {
    const char* name;
    bool soundOn;
    uint64_t objectFlags;
    const char* folder;  ///< where the slap comes from; null: none
};

class Slaps : public SoundRulesTest, public ::testing::WithParamInterface<SlapCase> {};

TEST_P(Slaps, AHardLandingSlapsAtFullVolumeFromTheObjectsSide) {
    const SlapCase& c = GetParam();
    start(c.soundOn);
    addTable(250, 370, 200, kIsBase | c.objectFlags);
    layStrip(270, 150, 1200);
    ASSERT_GT(framesUntilTouch(20), 0);
    game->frame();  // the other end lands a frame later at most
    const platform::ChannelState& left = ctx().services.audio->channel(kLeftSlapChannel);
    const platform::ChannelState& right = ctx().services.audio->channel(kRightSlapChannel);
    if (!c.folder) {
        EXPECT_EQ(left.sound, 0) << left.path;
        EXPECT_EQ(right.sound, 0) << right.path;
        return;
    }
    // Both ends land in the same frame: the first segment on channel 3, the last on 4.
    for (const platform::ChannelState* ch : {&left, &right}) {
        ASSERT_NE(ch->sound, 0);
        EXPECT_EQ(ch->volume, 1.0) << "1000 units/s and more is full volume";
        std::string expected = std::string(MORVEL_BUNDLE_DIR) + "/audio/" + c.folder + "bodyC";
        EXPECT_EQ(ch->path.substr(0, expected.size()), expected) << ch->path;
    }
}

INSTANTIATE_TEST_SUITE_P(Landings, Slaps,
                         ::testing::Values(SlapCase{"Plain", true, 0, ""},
                                           SlapCase{"LeftObject", true, kMakesLeftSound, "left/"},
                                           SlapCase{"RightObject", true, kMakesRightSound, "right/"},
                                           SlapCase{"RightWinsOverLeft", true, kMakesLeftSound | kMakesRightSound,
                                                    "right/"},
                                           SlapCase{"SoundOff", false, 0, nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundRulesTest, ASoftLandingSlapsQuietly) {
    start(true);
    addTable(250, 370, 200, kIsBase);
    layStrip(270, 188, 100);
    ASSERT_GT(framesUntilTouch(30), 0);
    double v = ctx().services.audio->volume(kLeftSlapChannel);
    EXPECT_GT(v, 0);
    EXPECT_LT(v, 0.3);
}

TEST_F(SoundRulesTest, TheFireTruckAndTheCoinPlayOnFreeChannelsWhateverTheSwitch) {
    start(false);
    GameSounds sounds;  // the level's props own their sounds' moments; the sounds are the game's
    sounds.fireTruck(ctx());
    sounds.coin(ctx());
    std::vector<std::string> heard;
    for (int c = platform::Audio::kReservedChannels + 1; c < platform::Audio::kChannels; ++c)
        if (!ctx().services.audio->channel(c).path.empty()) heard.push_back(fs::path(ctx().services.audio->channel(c).path).filename());
    EXPECT_EQ(heard, (std::vector<std::string>{"truck-arrive.wav", "coin.ogg"}));
    for (int c = 1; c <= platform::Audio::kReservedChannels; ++c)
        EXPECT_NE(fs::path(ctx().services.audio->channel(c).path).filename(), "truck-arrive.wav") << "never a named channel";
}

/// Two landings of the same end, one after the other: the channel keeps the louder slap
/// while it sounds, and a quieter one goes to a free channel.
struct SlapCutCase {
    const char* name;
    double firstSpeed, secondSpeed;  ///< |vy| of the landing segment, units/s
    double msBetween;                ///< game time from the first slap to the second
    double channelVolume;            ///< what the end's channel plays after the second slap
    double freeChannelVolume;        ///< the second slap on a free channel; -1: none there
};

void PrintTo(const SlapCutCase& c, std::ostream* os) { *os << c.name; }

class SlapCuts : public ::testing::TestWithParam<SlapCutCase> {};

TEST_P(SlapCuts, AQuieterSlapNeverCutsALouderOneStillSounding) {
    logging::setQuiet(true);
    const SlapCutCase& c = GetParam();
    GameContext ctx(*platform::profileByName("desktop"), MORVEL_BUNDLE_DIR, kInMemoryData, nullptr);
    auto* audio = dynamic_cast<platform::NullAudio*>(ctx.services.audio.get());
    ASSERT_NE(audio, nullptr);
    for (int k : {1, 2, 3, 5, 6, 7, 8, 13, 14, 15, 17, 18})
        audio->setLength(std::string(MORVEL_BUNDLE_DIR) + "/audio/bodyC" + std::to_string(k) + ".ogg", 200);
    GameSounds sounds;
    sounds.build(ctx);
    audio->update(1000);
    sounds.slap(ctx, 1, 0, 0, {0, c.firstSpeed}, {0, 0});
    audio->update(1000 + c.msBetween);
    sounds.slap(ctx, 1, 0, 0, {0, c.secondSpeed}, {0, 0});

    EXPECT_TRUE(audio->isPlaying(kLeftSlapChannel));
    EXPECT_DOUBLE_EQ(audio->volume(kLeftSlapChannel), c.channelVolume);
    const int free = platform::Audio::kReservedChannels + 1;
    if (c.freeChannelVolume < 0) {
        EXPECT_FALSE(audio->isPlaying(free)) << audio->channel(free).path;
    } else {
        EXPECT_TRUE(audio->isPlaying(free));
        EXPECT_NE(audio->channel(free).path.find("/audio/bodyC"), std::string::npos) << audio->channel(free).path;
        EXPECT_DOUBLE_EQ(audio->volume(free), c.freeChannelVolume);
        // The coin comes after it on the next free channel and is not left at the slap's volume.
        audio->update(1000 + c.msBetween + 300);
        sounds.coin(ctx);
        EXPECT_EQ(fs::path(audio->channel(free).path).filename(), "coin.ogg");
        EXPECT_EQ(audio->volume(free), 1.0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Landings, SlapCuts,
    ::testing::Values(SlapCutCase{"QuieterWhileTheLouderSounds", 1000, 200, 50, 1.0, 0.2},
                      SlapCutCase{"LouderCutsTheQuieter", 200, 1000, 50, 1.0, -1},
                      SlapCutCase{"AsLoudCutsIt", 500, 500, 50, 0.5, -1},
                      SlapCutCase{"QuieterAfterTheLouderEnded", 1000, 200, 250, 0.2, -1}),
    [](const auto& info) { return std::string(info.param.name); });

struct HapticCase {
    const char* name;
    const char* device;
    int panContacts;  ///< after this contact was counted
    double speed;     ///< |vx| + |vy| of the segment, units/s
    bool simulator;
    bool vibraOn;
    const char* kind;  ///< null: no impulse
    nlohmann::json strength;
};

class PanLandingHaptics : public ::testing::TestWithParam<HapticCase> {};

TEST_P(PanLandingHaptics, OnlyTheFirstFirmLandingInThePanIsFelt) {
    logging::setQuiet(true);
    const HapticCase& c = GetParam();
    GameContext ctx(*platform::profileByName(c.device), MORVEL_BUNDLE_DIR, kInMemoryData, nullptr);
    ctx.simulator = c.simulator;
    ctx.saved.vibraOn = c.vibraOn;
    ctx.play.panContacts = c.panContacts;
    GameSounds sounds;
    sounds.panLanding(ctx, {0, c.speed}, {0, 0});
    const auto& got = ctx.services.haptics->recorded();
    if (!c.kind) {
        EXPECT_TRUE(got.empty());
        return;
    }
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].kind, c.kind);
    if (c.strength.is_string())
        EXPECT_EQ(got[0].style, c.strength.get<std::string>());
    else
        EXPECT_EQ(got[0].ms, c.strength.get<int>());
}

INSTANTIATE_TEST_SUITE_P(
    Landings, PanLandingHaptics,
    ::testing::Values(HapticCase{"IphoneLight", "iphone", 1, 300, false, true, "impact", "light"},
                      HapticCase{"IphoneMedium", "iphone", 1, 600, false, true, "impact", "medium"},
                      HapticCase{"IphoneHeavy", "iphone", 1, 1500, false, true, "impact", "heavy"},
                      HapticCase{"AndroidLengthFromSpeed", "android-phone", 1, 640, false, true, "vibration", 6},
                      HapticCase{"AnotherSegmentAlreadyInThePan", "iphone", 2, 1500, false, true, nullptr, nullptr},
                      HapticCase{"SoftLanding", "android-phone", 1, 100, false, true, nullptr, nullptr},
                      HapticCase{"VibrationSwitchedOff", "android-phone", 1, 900, false, false, nullptr, nullptr},
                      HapticCase{"DesktopSimulator", "iphone", 1, 900, true, true, nullptr, nullptr},
                      HapticCase{"NoVibratorOnTheIpad", "ipad", 1, 900, false, true, nullptr, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
