// Audio channels on the game clock, without a device and on SDL's dummy device.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "base/log.h"
#include "platform/desktop/desktop_audio.h"
#include "platform/null/null_audio.h"
#include "sine_wav.h"

namespace fs = std::filesystem;
using morvel::platform::Audio;
using morvel::platform::DesktopAudio;
using morvel::platform::NullAudio;
using morvel::platform::SoundId;
using morvel::test::writeSineWav;

namespace {

// Gives each test its own directory and collects the log lines written while it runs, so a test
// can check what was logged.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        morvel::logging::setQuiet(true);
        // The observer holds a pointer to this fixture, so TearDown has to take it off before the
        // fixture is gone.
        morvel::logging::setObserver([this](const std::string& line) { lines.push_back(line); });
        dir = fs::temp_directory_path() / ("morvel-audio-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        // A parameterised test's name contains a slash, which makes dir a nested path, so its
        // parents have to be created as well.
        fs::create_directories(dir);
    }
    void TearDown() override {
        morvel::logging::setObserver(nullptr);
        fs::remove_all(dir);
    }
    /// A file that exists: without a device its bytes are never decoded.
    std::string file(const std::string& name) {
        fs::path p = dir / name;
        // The temporary stream closes at the end of the statement, so the file is complete before
        // its path is returned.
        std::ofstream(p) << "sound";
        return p.string();
    }
    bool logged(const std::string& part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    fs::path dir;
    std::vector<std::string> lines;
};

using LogicalAudio = AudioTest;

TEST_F(LogicalAudio, PlayPauseResumeStopFollowTheChannelState) {
    NullAudio a;
    EXPECT_FALSE(a.deviceOpen());
    SoundId music = a.loadStream(file("music.mp3"));
    ASSERT_NE(music, 0);
    EXPECT_EQ(a.play(music, 2, -1), 2);
    // A reference, not a copy: the checks below read the channel's state as later calls change it.
    const auto& ch = a.channel(2);
    EXPECT_EQ(ch.sound, music);
    EXPECT_EQ(ch.path, (dir / "music.mp3").string());
    EXPECT_EQ(ch.loops, -1);
    EXPECT_TRUE(ch.playing);
    EXPECT_FALSE(ch.paused);

    a.pause(2);
    EXPECT_FALSE(ch.playing);
    EXPECT_TRUE(ch.paused);
    a.update(5000);  // a paused channel neither ends nor wakes up
    EXPECT_TRUE(ch.paused);
    a.resume(2);
    EXPECT_TRUE(ch.playing);
    EXPECT_FALSE(ch.paused);

    // Stop clears both flags, and neither pause nor resume sets one again on a stopped channel.
    a.stop(2);
    EXPECT_FALSE(ch.playing);
    EXPECT_FALSE(ch.paused);
    a.resume(2);  // nothing to go on with
    a.pause(2);
    EXPECT_FALSE(ch.playing);
    EXPECT_FALSE(ch.paused);
    EXPECT_EQ(ch.sound, music) << "the channel remembers what it played last";
}

TEST_F(LogicalAudio, OneShotOfUnknownLengthEndsAtTheNextUpdateALoopNever) {
    NullAudio a;
    SoundId s = a.loadSound(file("slap.ogg"));
    EXPECT_EQ(a.durationMs(s), 0);
    a.play(s, 3, 0);
    a.play(s, 4, -1);
    a.play(s, 5, 2);  // repeats of an unknown length are as unknown
    EXPECT_TRUE(a.isPlaying(3));
    // The clock does not move here, yet the one-shots end: a length of 0 leaves nothing to wait
    // for.
    a.update(0);
    EXPECT_FALSE(a.isPlaying(3));
    EXPECT_FALSE(a.isPlaying(5));
    EXPECT_TRUE(a.isPlaying(4));
    a.update(100000);
    EXPECT_TRUE(a.isPlaying(4));

    // Paused before its first update, a one-shot sound waits; resumed, it ends at the next.
    a.play(s, 6, 0);
    a.pause(6);
    a.update(100100);
    EXPECT_TRUE(a.channel(6).paused);
    a.resume(6);
    a.update(100200);
    EXPECT_FALSE(a.isPlaying(6));
}

// atMs is a point on the game clock, as update takes it, not the time since the previous step.
struct FadeStep {
    double atMs;
    double volume;
};

TEST_F(LogicalAudio, FadesMoveLinearlyOnTheGameClock) {
    // Started before the first update, the fade counts from 0; the volume is exact at each
    // step, holds at the target and is left there.
    NullAudio a;
    a.setVolume(2, 0);
    a.fade(2, 1, 100);
    EXPECT_DOUBLE_EQ(a.volume(2), 0) << "nothing moves until the clock does";
    for (FadeStep s : {FadeStep{25, 0.25}, {60, 0.6}, {100, 1}, {400, 1}}) {
        a.update(s.atMs);
        EXPECT_NEAR(a.volume(2), s.volume, 1e-9) << "at " << s.atMs << " ms";
    }
    // A later fade starts from the volume it finds, at the time of the last update.
    a.fade(2, 0, 300);
    // The last update was at 400, so at 550 half of the 300 ms has passed and the volume is 1 -
    // 150 / 300 = 0.5.
    for (FadeStep s : {FadeStep{550, 0.5}, {700, 0}, {1000, 0}}) {
        a.update(s.atMs);
        EXPECT_NEAR(a.volume(2), s.volume, 1e-9) << "at " << s.atMs << " ms";
    }
    // Zero length is setVolume; targets are clamped to 0 … 1.
    a.fade(2, 0.7, 0);
    EXPECT_DOUBLE_EQ(a.volume(2), 0.7);
    a.fade(2, 3, 100);
    a.update(1100);
    EXPECT_DOUBLE_EQ(a.volume(2), 1);
}

TEST_F(LogicalAudio, SetVolumeEndsAFadeInProgress) {
    NullAudio a;
    // An untouched channel starts at volume 1, so halfway through this fade it reads 0.5.
    a.fade(1, 0, 100);
    a.update(50);
    EXPECT_NEAR(a.volume(1), 0.5, 1e-9);
    a.setVolume(1, 0.8);
    EXPECT_DOUBLE_EQ(a.volume(1), 0.8);
    // The old fade would read 0.2 at 80 and 0 at 200; both updates must leave 0.8 alone.
    a.update(80);
    a.update(200);
    EXPECT_DOUBLE_EQ(a.volume(1), 0.8);
    a.setVolume(1, -2);
    EXPECT_DOUBLE_EQ(a.volume(1), 0);
}

TEST_F(LogicalAudio, AFadeRunsOnAPausedChannelAndCarriesOverToTheResume) {
    // The victory music: paused at level load, faded up while it is resumed.
    NullAudio a;
    SoundId music = a.loadStream(file("music.mp3"));
    a.play(music, 2, -1);
    a.seek(2, 2300);
    a.pause(2);
    a.update(1000);
    a.setVolume(2, 0);
    a.fade(2, 1, 100);
    // The fade began at 1000, the time of the last update, although the channel is paused: 40 of
    // 100 ms gives 0.4, and after the resume 70 ms gives 0.7.
    a.update(1040);
    EXPECT_NEAR(a.volume(2), 0.4, 1e-9);
    EXPECT_TRUE(a.channel(2).paused);
    a.resume(2);
    a.update(1070);
    EXPECT_NEAR(a.volume(2), 0.7, 1e-9);
    EXPECT_TRUE(a.isPlaying(2));

    // A level load fades the music out and pauses it when the fade is through.
    a.fade(2, 0, 300);
    // Started at 1070 and 300 ms long, the fade reaches 0 exactly at this update.
    a.update(1370);
    a.pause(2);
    EXPECT_DOUBLE_EQ(a.volume(2), 0);
    EXPECT_TRUE(a.channel(2).paused);
}

TEST_F(LogicalAudio, AnyFreeChannelSkipsTheReservedAndTheBusyOnes) {
    NullAudio a;
    SoundId s = a.loadSound(file("coin.ogg"));
    a.play(s, 1, -1);  // the named channels may all sound; they are never "free"
    // Channels 1 to 10 are reserved, so the search for a free one starts at 11 and takes the
    // lowest that is idle.
    EXPECT_EQ(a.play(s, 0, -1), Audio::kReservedChannels + 1);
    EXPECT_EQ(a.play(s, 0, -1), 12);
    a.pause(12);  // paused is busy: it waits for its resume
    EXPECT_EQ(a.play(s, 0, -1), 13);
    EXPECT_EQ(a.play(s, 0, 0), 14);
    EXPECT_EQ(a.play(s, 0, -1), 15);
    // Channels 2 to 10 are idle here, but the search does not fall back on them.
    EXPECT_EQ(a.play(s, 0, 0), 0) << "every free channel is taken";
    EXPECT_TRUE(a.channel(12).paused) << "a failed start touches no channel";

    a.update(10);  // the one-shot on 14 has ended by the clock
    EXPECT_EQ(a.play(s, 0, 0), 14);
    // 14 is busy again, so 11 is the one free channel the search can find.
    a.stop(11);
    EXPECT_EQ(a.play(s, 0, 0), 11);
    for (int n = 2; n <= Audio::kReservedChannels; n++) EXPECT_FALSE(a.isPlaying(n)) << n;
}

TEST_F(LogicalAudio, MissingFilesAndNothingSoundsGiveZeroAndALogLine) {
    NullAudio a;
    std::string missing = (dir / "nowhere" / "slap.ogg").string();
    EXPECT_EQ(a.loadSound(missing), 0);
    EXPECT_TRUE(logged(missing)) << "the log line names the file";
    EXPECT_EQ(a.loadStream((dir / "music.mp3").string()), 0);
    EXPECT_EQ(a.loadSound(""), 0);
    // Id 0 is what a failed load returns, so that result can be passed on to play: the call starts
    // nothing and returns 0.
    EXPECT_EQ(a.play(0, 3), 0);
    EXPECT_EQ(a.play(12345, 0), 0);
    EXPECT_EQ(a.durationMs(0), 0);
    EXPECT_FALSE(a.isPlaying(3));
    EXPECT_EQ(a.channel(3).sound, 0);
}

TEST_F(LogicalAudio, OutOfRangeChannelsAreIgnored) {
    NullAudio a;
    SoundId s = a.loadSound(file("slap.ogg"));
    a.play(s, 3, -1);
    a.setVolume(3, 0.3);
    // One below the range, the first past its end, and one far beyond.
    for (int n : {-1, Audio::kChannels, 99}) {
        EXPECT_EQ(a.play(s, n, -1), 0) << n;
        a.setVolume(n, 0.5);
        a.fade(n, 0, 10);
        a.pause(n);
        a.resume(n);
        a.seek(n, 100);
        a.stop(n);
        // The calls above asked for a loop and for volume 0.5; an out-of-range channel still reads
        // as an untouched one, with no sound and volume 1.
        EXPECT_EQ(a.channel(n).sound, 0) << n;
        EXPECT_FALSE(a.isPlaying(n)) << n;
        EXPECT_DOUBLE_EQ(a.volume(n), 1) << n;
    }
    // Checks that those calls did not land on channel 3, which keeps its loop and its volume.
    a.update(20);
    EXPECT_TRUE(a.isPlaying(3));
    EXPECT_DOUBLE_EQ(a.volume(3), 0.3);
    EXPECT_EQ(a.play(s, Audio::kChannels - 1, 0), Audio::kChannels - 1) << "the last channel is in range";
}

TEST_F(LogicalAudio, UnloadStopsTheChannelsThatPlayIt) {
    NullAudio a;
    SoundId gone = a.loadSound(file("truck.wav"));
    SoundId kept = a.loadSound(file("coin.ogg"));
    a.play(gone, 3, -1);
    a.play(gone, 4, -1);
    a.pause(4);
    a.play(kept, 5, -1);
    // One channel is playing the sound and one is paused on it. Both are stopped, so the resume
    // below finds nothing to wake.
    a.unload(gone);
    EXPECT_FALSE(a.isPlaying(3));
    EXPECT_FALSE(a.channel(4).paused);
    a.resume(4);
    EXPECT_FALSE(a.isPlaying(4));
    EXPECT_TRUE(a.isPlaying(5));
    EXPECT_EQ(a.play(gone, 3, 0), 0);
}

/// SDL's dummy device: SDL_mixer decodes and mixes, nothing is heard, time runs for real.
class DeviceAudio : public AudioTest {
protected:
    // The base set-up comes first because it makes dir, where the wave file goes. An SDL audio
    // driver already set in the environment is kept.
    void SetUp() override {
        AudioTest::SetUp();
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
        wav = (dir / "sine.wav").string();
        writeSineWav(wav, 500);
    }
    std::string wav;
};

TEST_F(DeviceAudio, WithoutADeviceTheGamePlaysSilentOnTheChannelState) {
    const char* before = SDL_getenv("SDL_AUDIODRIVER");
    // Copied because the next SDL_setenv may free or overwrite the text the pointer refers to.
    std::string driver = before ? before : "dummy";
    SDL_setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    DesktopAudio a;
    // The device is opened in the constructor, so the driver can be put back at once; the
    // environment is shared by the whole process, and later tests need a driver that works.
    SDL_setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
    EXPECT_FALSE(a.deviceOpen());
    ASSERT_EQ(lines.size(), 1u);
    // rfind with position 0 matches only at the start of the line.
    EXPECT_EQ(lines[0].rfind("audio: no device (", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("); the game plays silent"), std::string::npos) << lines[0];

    SoundId s = a.loadSound(wav);
    ASSERT_NE(s, 0);
    // With no device the file's length stays unknown, even though the file itself is valid.
    EXPECT_EQ(a.durationMs(s), 0);
    EXPECT_EQ(a.play(s, 0, -1), Audio::kReservedChannels + 1);
    EXPECT_EQ(a.loadSound((dir / "none.ogg").string()), 0);
}

TEST_F(DeviceAudio, ASoundHasItsLengthAndEndsByTheGameClock) {
    DesktopAudio a;
    ASSERT_TRUE(a.deviceOpen());
    SoundId s = a.loadSound(wav);
    ASSERT_NE(s, 0);
    EXPECT_NEAR(a.durationMs(s), 500, 3);

    ASSERT_EQ(a.play(s, 3, 0), 3);
    a.setVolume(3, 0.25);
    EXPECT_EQ(Mix_Playing(3), 1);
    // The device gets the square root of the volume: sqrt(0.25) = 0.5, so 64 of 128.
    EXPECT_EQ(Mix_Volume(3, -1), MIX_MAX_VOLUME / 2);
    a.update(200);
    a.pause(3);
    EXPECT_EQ(Mix_Paused(3), 1);
    a.update(5000);  // paused time does not count
    a.resume(3);
    EXPECT_EQ(Mix_Paused(3), 0);
    // 200 ms were played before the pause and the clock stood at 5000 on the resume, so the end
    // falls near 5300. The checks sit 10 ms to either side, which leaves room for the 3 ms allowed
    // in the length.
    a.update(5290);
    EXPECT_TRUE(a.isPlaying(3));
    a.update(5310);
    EXPECT_FALSE(a.isPlaying(3));
    EXPECT_EQ(Mix_Playing(3), 0) << "the device stops with the clock";

    // Repeats add passes; a loop never ends.
    a.play(s, 4, 1);
    a.play(s, 5, -1);
    a.update(6000);
    EXPECT_TRUE(a.isPlaying(4)) << "690 ms: in its second pass";
    a.update(6400);
    EXPECT_FALSE(a.isPlaying(4));
    EXPECT_TRUE(a.isPlaying(5));
    EXPECT_EQ(Mix_Playing(5), 1);

    // Seeking moves the end of a one-shot sound.
    a.play(s, 6, 0);
    // 50 ms are left from 6400, so the end falls near 6450.
    a.seek(6, 450);
    EXPECT_EQ(Mix_Playing(6), 1) << "the rest of the sound plays on";
    a.update(6440);
    EXPECT_TRUE(a.isPlaying(6));
    a.update(6460);
    EXPECT_FALSE(a.isPlaying(6));
}

TEST_F(DeviceAudio, AFadeIsMirroredOnTheDevice) {
    DesktopAudio a;
    ASSERT_TRUE(a.deviceOpen());
    SoundId s = a.loadSound(wav);
    a.play(s, 1, -1);
    a.setVolume(1, 0);
    a.fade(1, 1, 100);
    a.update(25);
    EXPECT_EQ(Mix_Volume(1, -1), MIX_MAX_VOLUME / 2) << "a quarter of the way: volume 0.25";
    a.update(100);
    EXPECT_EQ(Mix_Volume(1, -1), MIX_MAX_VOLUME);
}

struct HeardVolume {
    double volume;
    int mixVolume;  ///< of MIX_MAX_VOLUME (128)
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in HeardVolume's
// namespace; failure messages then show the values rather than raw bytes.
void PrintTo(const HeardVolume& c, std::ostream* os) { *os << "volume " << c.volume << " -> " << c.mixVolume; }

class HeardVolumes : public DeviceAudio, public ::testing::WithParamInterface<HeardVolume> {};

// A tenth of the volume is -10 dB on the device, not -20: a soft landing's slap is heard.
TEST_P(HeardVolumes, ASoundAndAStreamPlayTheirVolumeOnTheSquareRootLaw) {
    const HeardVolume& c = GetParam();
    DesktopAudio a;
    ASSERT_TRUE(a.deviceOpen());
    SoundId sound = a.loadSound(wav), stream = a.loadStream(wav);
    // The two reach the device in different ways: a sound has its mixer channel's volume, a stream
    // the single music volume.
    a.play(sound, 3, -1);
    a.play(stream, 2, -1);
    a.setVolume(3, c.volume);
    a.setVolume(2, c.volume);
    EXPECT_EQ(Mix_Volume(3, -1), c.mixVolume);
    EXPECT_EQ(Mix_VolumeMusic(-1), c.mixVolume);
    EXPECT_DOUBLE_EQ(a.volume(3), c.volume) << "the channel keeps the volume it was given";
}

// The figures are 128 times the square root of the volume, rounded to the nearest whole number:
// 0.5 gives 90.51 and so 91, 0.1 gives 40.48 and so 40, 0.01 gives 12.8 and so 13.
INSTANTIATE_TEST_SUITE_P(Law, HeardVolumes,
                         ::testing::Values(HeardVolume{1, 128}, HeardVolume{0.5, 91}, HeardVolume{0.25, 64},
                                           HeardVolume{0.1, 40}, HeardVolume{0.01, 13}, HeardVolume{0, 0}));

TEST_F(DeviceAudio, DamagedAndMissingFilesGiveZeroAndNameTheFile) {
    DesktopAudio a;
    ASSERT_TRUE(a.deviceOpen());
    fs::path garbage = dir / "slap.ogg";
    {
        std::ofstream out(garbage, std::ios::binary);
        // The bytes are computed, not random, so each run sees the same broken file.
        for (int i = 0; i < 4096; i++) out.put(static_cast<char>((i * 7919) & 0xff));
    }
    EXPECT_EQ(a.loadSound(garbage.string()), 0);
    EXPECT_EQ(a.loadStream(garbage.string()), 0);
    EXPECT_TRUE(logged(garbage.string()));
    std::string missing = (dir / "music.mp3").string();
    EXPECT_EQ(a.loadStream(missing), 0);
    EXPECT_TRUE(logged(missing));
    EXPECT_NE(a.loadSound(wav), 0) << "a bad file leaves the device working";
}

TEST_F(DeviceAudio, AStreamPlaysSeeksPausesAndResumes) {
    DesktopAudio a;
    ASSERT_TRUE(a.deviceOpen());
    SoundId s = a.loadStream(wav);
    ASSERT_NE(s, 0);
    EXPECT_NEAR(a.durationMs(s), 500, 3);

    ASSERT_EQ(a.play(s, 2, 0), 2);
    a.setVolume(2, 0.0625);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 4);
    a.seek(2, 400);
    a.pause(2);
    EXPECT_EQ(Mix_PausedMusic(), 1);
    a.update(1000);
    a.resume(2);
    EXPECT_EQ(Mix_PausedMusic(), 0);
    // The seek left 100 ms and the pause kept them, so from the resume at 1000 the end falls near
    // 1100.
    a.update(1090);
    EXPECT_TRUE(a.isPlaying(2));
    a.update(1110);
    EXPECT_FALSE(a.isPlaying(2)) << "400 ms in, 100 ms were left";
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}

TEST_F(DeviceAudio, TwoStreamsKeepTheirOwnStateAndTakeTurnsOnTheOneMusicStream) {
    DesktopAudio a;
    ASSERT_TRUE(a.deviceOpen());
    std::string longWav = (dir / "long.wav").string();
    writeSineWav(longWav, 3000);
    SoundId music = a.loadStream(longWav);
    SoundId studio = a.loadStream(wav);
    ASSERT_NE(music, 0);
    ASSERT_NE(studio, 0);

    a.play(music, 2, -1);
    // Whole seconds: SDL_mixer places WAV music on whole seconds only.
    a.seek(2, 2000);
    a.setVolume(2, 0.25);
    a.play(studio, 10, -1);
    a.setVolume(10, 0.5625);
    // SDL_mixer has one music stream, so the length of the loaded music tells which of the two is
    // heard: 0.5 s or 3 s.
    EXPECT_NEAR(Mix_MusicDuration(nullptr), 0.5, 0.01) << "the stream started last is heard";
    EXPECT_EQ(Mix_VolumeMusic(-1), 96);
    EXPECT_TRUE(a.isPlaying(2));
    EXPECT_TRUE(a.isPlaying(10));

    // Pausing the stream out of hearing leaves the heard one alone.
    a.pause(2);
    EXPECT_EQ(Mix_PausedMusic(), 0);
    // This channel is out of hearing, so its volume must stay in the channel state and not reach
    // the device, where 0.25 would show as 64.
    a.setVolume(2, 0.25);
    EXPECT_EQ(Mix_VolumeMusic(-1), 96);

    a.resume(2);
    EXPECT_NEAR(Mix_MusicDuration(nullptr), 3.0, 0.01);
    // The stream was left near 2 s. The dummy device runs in real time, so the position may have
    // moved on a little; a restart from the beginning would read near 0.
    double at = Mix_GetMusicPosition(nullptr);
    EXPECT_GE(at, 1.9) << "the music goes on from where it was left";
    EXPECT_LT(at, 2.5);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
    EXPECT_TRUE(a.isPlaying(10)) << "the stream put out of hearing still plays by the clock";
    EXPECT_DOUBLE_EQ(a.volume(10), 0.5625);

    // A playing stream that lost the music gets it back by a resume.
    a.resume(10);
    EXPECT_NEAR(Mix_MusicDuration(nullptr), 0.5, 0.01);
    EXPECT_EQ(Mix_VolumeMusic(-1), 96);
    // Stopping the heard stream silences the device. The other one still counts as playing, but
    // the stop does not hand it the music.
    a.stop(10);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_TRUE(a.isPlaying(2));
}

}  // namespace
