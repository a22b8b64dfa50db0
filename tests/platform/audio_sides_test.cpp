// The null side and the SDL_mixer side of audio run the same channel state machine: for the
// same calls on the same clock, every channel reads the same.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/log.h"
#include "platform/desktop/desktop_audio.h"
#include "platform/null/null_audio.h"
#include "sine_wav.h"

namespace fs = std::filesystem;
using namespace morvel::platform;

namespace {

// Sound ids as one side handed them out. The script takes them as an argument, so the same steps
// can drive either side.
struct Loaded {
    SoundId slap = 0;   // a 500 ms sound
    SoundId music = 0;  // a 1 s stream
};

// One entry of the script. act makes its calls on whichever side it is given and hands back the
// channel numbers that play returned, so the two sides' answers can be compared too.
struct Step {
    const char* what;
    std::function<std::vector<int>(Audio&, const Loaded&)> act;  // returns what the calls returned
};

std::vector<int> none() { return {}; }

/// A level's sound from start to victory: music faded in, slaps and coins one-shot and
/// repeated, seeks, a pause at the menu, a sound unloaded while it waits.
const std::vector<Step>& script() {
    // The steps build on each other and share one clock, so their order and times matter. The slap
    // starts at 0 on channel 3; at 100 it seeks to 420 of 500 ms, which leaves 80, so it still
    // sounds at 150 and is over by 250. The coin plays twice from 0 and ends near 1000, between
    // the updates at 900 and 1200.
    static const std::vector<Step> steps = {
        {"music starts quiet", [](Audio& a, const Loaded& l) { auto r = std::vector<int>{a.play(l.music, 2, -1)}; a.setVolume(2, 0.2); return r; }},
        {"music fades in", [](Audio& a, const Loaded&) { a.fade(2, 1, 300); return none(); }},
        {"slap one-shot", [](Audio& a, const Loaded& l) { return std::vector<int>{a.play(l.slap, 3, 0)}; }},
        {"coin twice on a free channel", [](Audio& a, const Loaded& l) { return std::vector<int>{a.play(l.slap, 0, 1)}; }},
        {"100 ms", [](Audio& a, const Loaded&) { a.update(100); return none(); }},
        {"slap seeks near its end", [](Audio& a, const Loaded&) { a.seek(3, 420); return none(); }},
        {"150 ms", [](Audio& a, const Loaded&) { a.update(150); return none(); }},
        {"250 ms: the slap is over", [](Audio& a, const Loaded&) { a.update(250); return none(); }},
        {"menu pauses the music", [](Audio& a, const Loaded&) { a.pause(2); return none(); }},
        {"a free channel skips the paused one", [](Audio& a, const Loaded& l) { return std::vector<int>{a.play(l.slap, 0, 0), a.play(l.slap, 0, -1)}; }},
        {"900 ms", [](Audio& a, const Loaded&) { a.update(900); return none(); }},
        {"menu closes", [](Audio& a, const Loaded&) { a.resume(2); return none(); }},
        {"music seeks", [](Audio& a, const Loaded&) { a.seek(2, 800); return none(); }},
        {"1200 ms: the coin's second pass ends", [](Audio& a, const Loaded&) { a.update(1200); return none(); }},
        {"victory fades the music out", [](Audio& a, const Loaded&) { a.fade(2, 0, 200); return none(); }},
        {"1300 ms", [](Audio& a, const Loaded&) { a.update(1300); return none(); }},
        {"slap paused then unloaded", [](Audio& a, const Loaded& l) { auto r = std::vector<int>{a.play(l.slap, 5, -1)}; a.pause(5); a.unload(l.slap); return r; }},
        {"1500 ms", [](Audio& a, const Loaded&) { a.update(1500); return none(); }},
        {"music stops", [](Audio& a, const Loaded&) { a.stop(2); a.resume(2); return none(); }},
    };
    return steps;
}

// These expectations do not stop at the first mismatch, so one run shows each field that differs,
// and the trace adds the step and channel to the message.
void expectSameChannels(const Audio& null, const Audio& desktop, const char* step) {
    // Starts at 1 because 0 is not a channel of its own: play takes it as a request for a free
    // one.
    for (int n = 1; n < Audio::kChannels; n++) {
        const ChannelState& a = null.channel(n);
        const ChannelState& b = desktop.channel(n);
        SCOPED_TRACE(std::string(step) + ", channel " + std::to_string(n));
        EXPECT_EQ(a.sound, b.sound);
        EXPECT_EQ(a.path, b.path);
        EXPECT_DOUBLE_EQ(a.volume, b.volume);
        EXPECT_EQ(a.playing, b.playing);
        EXPECT_EQ(a.paused, b.paused);
        EXPECT_EQ(a.loops, b.loops);
    }
}

TEST(AudioSides, NullAndDesktopGiveTheSameChannelStatesOverALevel) {
    morvel::logging::setQuiet(true);
    // The last argument 0 keeps a driver already set in the environment. This has to run before
    // DesktopAudio is built, since the device is open right after construction.
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
    fs::path dir = fs::temp_directory_path() / ("morvel-audio-sides-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string slapFile = (dir / "slap.wav").string();
    const std::string musicFile = (dir / "music.wav").string();
    morvel::test::writeSineWav(slapFile, 500);
    morvel::test::writeSineWav(musicFile, 1000);

    DesktopAudio desktop;
    ASSERT_TRUE(desktop.deviceOpen());
    Loaded onDesktop{desktop.loadSound(slapFile), desktop.loadStream(musicFile)};
    // Zero stands for an unknown length, with which a one-shot ends at the next update; the slap
    // would then be gone before its seek.
    ASSERT_GT(desktop.durationMs(onDesktop.slap), 0);
    ASSERT_GT(desktop.durationMs(onDesktop.music), 0);

    // The null side is told the lengths the device decoded; it never decodes.
    NullAudio null;
    EXPECT_FALSE(null.deviceOpen());
    null.setLength(slapFile, desktop.durationMs(onDesktop.slap));
    null.setLength(musicFile, desktop.durationMs(onDesktop.music));
    Loaded onNull{null.loadSound(slapFile), null.loadStream(musicFile)};
    // Channel states are compared by sound id, so both sides must number their sounds alike.
    // Loading in the same order gives that here.
    EXPECT_EQ(onNull.slap, onDesktop.slap);
    EXPECT_EQ(onNull.music, onDesktop.music);

    bool sawSlapEnd = false;
    for (const Step& step : script()) {
        EXPECT_EQ(step.act(null, onNull), step.act(desktop, onDesktop)) << step.what;
        expectSameChannels(null, desktop, step.what);
        // Finds the step by its label, so the text here and in the script must stay the same;
        // otherwise the flag stays false and the last expectation fails. Without the seek the slap
        // would run to 500 and still sound here.
        if (std::string(step.what) == "250 ms: the slap is over") sawSlapEnd = !null.isPlaying(3);
    }
    EXPECT_TRUE(sawSlapEnd) << "the seek moved the one-shot's end on both sides";
    fs::remove_all(dir);
}

}  // namespace
