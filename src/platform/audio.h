#pragma once
#include <memory>
#include <string>
#include <vector>

namespace morvel::platform {

/// A loaded sound; 0 is "nothing" (a missing or broken file).
using SoundId = int;

/// What one numbered channel holds and does, on the game's clock.
struct ChannelState {
    SoundId sound = 0;
    std::string path;     ///< file of the sound last started on the channel
    double volume = 1;    ///< 0 … 1
    bool playing = false; ///< started, not paused, not finished
    bool paused = false;
    int loops = 0;        ///< -1 forever, 0 once, n: n more times
};

/// Audio on numbered channels (1 … kChannels − 1) with volume, fades, seek, pause and resume.
/// The channel state is kept here on the game's virtual clock, so a headless run is
/// repeatable; with a device open, SDL_mixer plays what the state says.
///
/// Sounds are decoded whole when loaded; streams are read while they play. SDL_mixer has a
/// single music stream: the stream that was started or resumed last is the one heard, the
/// others keep their place and go on from it when they are resumed.
class Audio {
public:
    static constexpr int kChannels = 16;
    /// Channels 1 … kReservedChannels are only used when named; "any free channel" is above.
    static constexpr int kReservedChannels = 10;

    /// Opens the audio device when `openDevice` (a log line and silence when there is none).
    explicit Audio(bool openDevice);
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    bool deviceOpen() const;

    /// A sound decoded into memory; 0 with a log line when the file is missing or broken.
    SoundId loadSound(const std::string& path);
    /// A stream read while it plays; 0 with a log line when the file is missing or broken.
    SoundId loadStream(const std::string& path);
    /// Frees a sound, stopping the channels that play it.
    void unload(SoundId sound);
    /// Length in ms; 0 when unknown (no device, or the decoder cannot tell).
    double durationMs(SoundId sound) const;

    /// Starts `sound` on `channel` (0: the first free channel above the reserved ones);
    /// `loops` -1 plays forever. Returns the channel, or 0 when nothing could start.
    int play(SoundId sound, int channel, int loops = 0);
    void stop(int channel);
    void pause(int channel);
    void resume(int channel);
    /// Jumps to `ms` from the start of the channel's sound.
    void seek(int channel, double ms);
    /// Sets the volume at once and ends a fade in progress.
    void setVolume(int channel, double volume);
    /// Moves the volume linearly to `volume` over `ms` of the game clock.
    void fade(int channel, double volume, double ms);

    const ChannelState& channel(int channel) const;
    bool isPlaying(int n) const { return channel(n).playing; }
    double volume(int n) const { return channel(n).volume; }

    /// Advances fades and ends one-shot sounds by the game clock; call once a frame.
    void update(double nowMs);

private:
    SoundId load(const std::string& path, bool stream);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace morvel::platform
