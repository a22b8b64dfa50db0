#pragma once
#include <memory>

#include "platform/channel_audio.h"

namespace morvel::platform {

/// Audio through SDL_mixer: the shared channel state on the game clock, mirrored to the
/// device. Without a device (none found, or SDL says no) it logs once and plays silent on
/// the channel state, like NullAudio.
///
/// Sounds are decoded whole when loaded; streams are read while they play. SDL_mixer has a
/// single music stream: the stream that was started or resumed last is the one heard, the
/// others keep their place and go on from it when they are resumed.
class DesktopAudio final : public ChannelAudio {
public:
    /// Opens the audio device (a log line and silence when there is none).
    DesktopAudio();
    ~DesktopAudio() override;
    DesktopAudio(const DesktopAudio&) = delete;
    DesktopAudio& operator=(const DesktopAudio&) = delete;

    bool deviceOpen() const override;
    /// Also the mixer's master volume, so every channel and the music follow it.
    void setMasterVolume(double volume) override;

protected:
    bool deviceLoad(SoundId id, const std::string& path, bool stream, double& durationMs) override;
    void deviceUnload(SoundId id) override;
    void devicePlay(int n) override;
    void deviceHalt(int n) override;
    void devicePause(int n) override;
    void deviceResume(int n) override;
    bool deviceOutOfHearing(int n) const override;
    void deviceSeek(int n, double ms) override;
    void deviceVolume(int n) override;

private:
    void takeMusic(int n, double atMs);
    void seekChunk(int n, double ms);
    int musicPassesLeft(int n) const;
    void freeTail(int n);
    struct Mixer;
    std::unique_ptr<Mixer> mixer_;
};

}  // namespace morvel::platform
