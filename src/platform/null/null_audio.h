#pragma once
#include <map>
#include <string>

#include "platform/channel_audio.h"

namespace morvel::platform {

/// Audio without a device: the channel state on the game clock and nothing else. Files are
/// checked to exist but never decoded, so their length is unknown unless a test gives it.
class NullAudio final : public ChannelAudio {
public:
    /// Sounds loaded from `path` from now on report `ms` as their length (what a device would
    /// decode), so one-shot ends on the clock can be played through without a device.
    void setLength(const std::string& path, double ms) { lengths_[path] = ms; }

protected:
    bool deviceLoad(SoundId, const std::string& path, bool, double& durationMs) override {
        auto it = lengths_.find(path);
        if (it != lengths_.end()) durationMs = it->second;
        return true;
    }

private:
    std::map<std::string, double> lengths_;
};

}  // namespace morvel::platform
