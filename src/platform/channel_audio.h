#pragma once
#include <array>
#include <map>
#include <string>

#include "platform/audio.h"

namespace morvel::platform {

/// The channel state machine on the game clock, shared by every side of `Audio`: which sound a
/// channel plays, its volume and fade, its place in the sound and when a one-shot sound ends.
/// A side with a device mirrors the state through the protected `device…` hooks, which the
/// state machine calls after each change (before it, for a stop); they never change the
/// state, so every side gives the same channel states for the same calls and clock.
class ChannelAudio : public Audio {
public:
    bool deviceOpen() const override { return false; }
    SoundId loadSound(const std::string& path) override { return load(path, false); }
    SoundId loadStream(const std::string& path) override { return load(path, true); }
    void unload(SoundId sound) override;
    double durationMs(SoundId sound) const override;
    int play(SoundId sound, int channel, int loops = 0) override;
    void stop(int channel) override;
    void pause(int channel) override;
    void resume(int channel) override;
    void seek(int channel, double ms) override;
    void setVolume(int channel, double volume) override;
    void fade(int channel, double volume, double ms) override;
    const ChannelState& channel(int channel) const override;
    void update(double nowMs) override;

protected:
    ChannelAudio() = default;

    /// A loaded file as the state machine knows it.
    struct SoundInfo {
        std::string path;
        bool stream = false;
        double durationMs = 0;  ///< 0: unknown; a one-shot sound then ends at the next update
    };

    /// Decodes the existing file `path` as sound `id`; sets `durationMs` when the length is
    /// known. False (after a log line) when it cannot be decoded: the load gives 0.
    virtual bool deviceLoad(SoundId id, const std::string& path, bool stream, double& durationMs) { return true; }
    /// Frees what the device holds for `id`; its channels were stopped first.
    virtual void deviceUnload(SoundId id) {}
    /// Channel n has just been started on its sound from the beginning.
    virtual void devicePlay(int n) {}
    /// Silences channel n: called before a stop, and when a sound of known length ends.
    virtual void deviceHalt(int n) {}
    virtual void devicePause(int n) {}
    /// Channel n plays again: after a pause, or a playing channel out of hearing.
    virtual void deviceResume(int n) {}
    /// Channel n plays by the clock but the device does not let it be heard; a resume brings
    /// it back.
    virtual bool deviceOutOfHearing(int n) const { return false; }
    /// Channel n jumped to `ms` from the start of its sound.
    virtual void deviceSeek(int n, double ms) {}
    /// Channel n's volume changed (a set, or a fade step).
    virtual void deviceVolume(int n) {}

    static bool validChannel(int n) { return n >= 1 && n < kChannels; }
    const SoundInfo* find(SoundId id) const;
    const SoundInfo* soundOf(int n) const { return find(channels_[n].state.sound); }
    bool streamOn(int n) const;
    /// Game time channel n's sound has sounded since it started, all passes counted.
    double playedMs(int n) const { return channels_[n].playedMs; }
    /// Where in its sound channel n is, by the game clock.
    double positionMs(int n) const;

private:
    struct Channel {
        ChannelState state;
        /// Pauses don't count, seeks move it.
        double playedMs = 0;
        bool fading = false;
        double fadeFrom = 0;
        double fadeTo = 0;
        double fadeMs = 0;
        double fadeElapsedMs = 0;
    };

    SoundId load(const std::string& path, bool stream);

    std::map<SoundId, SoundInfo> sounds_;
    SoundId nextId_ = 1;
    std::array<Channel, kChannels> channels_{};  // [0] unused: our channels count from 1
    double nowMs_ = 0;
};

}  // namespace morvel::platform
