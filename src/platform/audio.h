#pragma once
#include <algorithm>
#include <cmath>
#include <string>

namespace morvel::platform {

/// A loaded sound; 0 is "nothing" (a missing or broken file).
using SoundId = int;

/// A channel's volume is heard as the gain volume ^ kVolumeLawExponent: halving the volume
/// takes 3 dB off rather than 6, so a landing at a tenth of full speed is still heard, at
/// -10 dB. The asset script that measures the mix uses the same law.
constexpr double kVolumeLawExponent = 0.5;

/// The gain a device plays volume `volume` (0 … 1) at.
inline double heardGain(double volume) { return std::pow(std::clamp(volume, 0.0, 1.0), kVolumeLawExponent); }

/// What one numbered channel holds and does, on the game's clock.
struct ChannelState {
    SoundId sound = 0;
    std::string path;     ///< file of the sound last started on the channel
    double volume = 1;    ///< 0 … 1, heard as heardGain(volume)
    bool playing = false; ///< started, not paused, not finished
    bool paused = false;
    int loops = 0;        ///< -1 forever, 0 once, n: n more times
};

/// Audio on numbered channels (1 … kChannels − 1) with volume, fades, seek, pause and resume.
/// The channel state is kept on the game's virtual clock, so a headless run is repeatable;
/// a side with a device plays what the state says (see ChannelAudio for the shared rules).
class Audio {
public:
    static constexpr int kChannels = 16;
    /// Channels 1 … kReservedChannels are only used when named; "any free channel" is above.
    static constexpr int kReservedChannels = 10;

    virtual ~Audio() = default;

    /// A device plays the sound (false: the game plays silent on the channel state alone).
    virtual bool deviceOpen() const = 0;

    /// A sound decoded into memory; 0 with a log line when the file is missing or broken.
    virtual SoundId loadSound(const std::string& path) = 0;
    /// A stream read while it plays; 0 with a log line when the file is missing or broken.
    virtual SoundId loadStream(const std::string& path) = 0;
    /// Frees a sound, stopping the channels that play it.
    virtual void unload(SoundId sound) = 0;
    /// Length in ms; 0 when unknown (no device, or the decoder cannot tell).
    virtual double durationMs(SoundId sound) const = 0;

    /// Starts `sound` on `channel` (0: the first free channel above the reserved ones);
    /// `loops` -1 plays forever. Returns the channel, or 0 when nothing could start.
    virtual int play(SoundId sound, int channel, int loops = 0) = 0;
    virtual void stop(int channel) = 0;
    virtual void pause(int channel) = 0;
    virtual void resume(int channel) = 0;
    /// Jumps to `ms` from the start of the channel's sound.
    virtual void seek(int channel, double ms) = 0;
    /// Sets the volume at once and ends a fade in progress.
    virtual void setVolume(int channel, double volume) = 0;
    /// Moves the volume linearly to `volume` over `ms` of the game clock.
    virtual void fade(int channel, double volume, double ms) = 0;

    /// The state of channel `channel`; an out-of-range channel reads as an empty one.
    virtual const ChannelState& channel(int channel) const = 0;
    bool isPlaying(int n) const { return channel(n).playing; }
    double volume(int n) const { return channel(n).volume; }

    /// Advances fades and ends one-shot sounds by the game clock (ms); call once a frame.
    virtual void update(double nowMs) = 0;

    /// The game's master volume over every channel, 0 … 1 (1 at start): what a desktop has
    /// in place of a phone's media volume. The channels keep their own volumes.
    virtual void setMasterVolume(double volume) { masterVolume_ = std::clamp(volume, 0.0, 1.0); }
    double masterVolume() const { return masterVolume_; }

protected:
    double masterVolume_ = 1;
};

}  // namespace morvel::platform
