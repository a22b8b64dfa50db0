/*
 * Tracks what each channel plays and how far along it is by adding up the time between update()
 * calls, not by asking a device. Loading files a sound in sounds_ under a fresh id, play() ties
 * that id to a channel, and update() moves fades and ends sounds whose passes are used up. Volume
 * and fade belong to the channel, not the sound, so play() leaves both as they are.
 */
#include "platform/channel_audio.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "base/log.h"

namespace morvel::platform {

namespace {

bool fileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace

const ChannelAudio::SoundInfo* ChannelAudio::find(SoundId id) const {
    auto it = sounds_.find(id);
    return it == sounds_.end() ? nullptr : &it->second;
}

bool ChannelAudio::streamOn(int n) const {
    const SoundInfo* s = soundOf(n);
    return s && s->stream;
}

double ChannelAudio::positionMs(int n) const {
    const SoundInfo* s = soundOf(n);
    double played = channels_[n].playedMs;
    // 2500 ms played of a 1000 ms sound gives 500; with the length unknown, the played time is
    // returned as it is.
    return s && s->durationMs > 0 ? std::fmod(played, s->durationMs) : played;
}

SoundId ChannelAudio::load(const std::string& path, bool stream) {
    if (!fileExists(path)) {
        log(stream ? "audio: no such stream file" : "audio: no such sound file", path);
        return 0;
    }
    SoundInfo s{path, stream, 0};
    // The hook is given the id before it is taken and fills in the length through the reference; a
    // failed load leaves nextId_ for the next file.
    if (!deviceLoad(nextId_, path, stream, s.durationMs)) return 0;
    SoundId id = nextId_++;
    sounds_.emplace(id, std::move(s));
    return id;
}

void ChannelAudio::unload(SoundId sound) {
    auto it = sounds_.find(sound);
    if (it == sounds_.end()) return;
    for (int n = 1; n < kChannels; n++) {
        if (channels_[n].state.sound != sound) continue;
        // Stopped before deviceUnload(), so the channel is halted by the time the sound's data is
        // freed; the zeroed id then keeps soundOf() from looking up an erased sound.
        stop(n);
        channels_[n].state.sound = 0;
    }
    deviceUnload(sound);
    sounds_.erase(it);
}

double ChannelAudio::durationMs(SoundId sound) const {
    const SoundInfo* s = find(sound);
    return s ? s->durationMs : 0;
}

int ChannelAudio::play(SoundId sound, int channel, int loops) {
    const SoundInfo* s = find(sound);
    if (!s) return 0;
    if (channel == 0) {
        // Searches channels 11 to 15; when all are taken the call gives 0 and cuts nothing off.
        for (int n = kReservedChannels + 1; n < kChannels && channel == 0; n++) {
            const ChannelState& st = channels_[n].state;
            // A paused channel is someone's: it waits to be resumed.
            if (!st.playing && !st.paused) channel = n;
        }
        if (channel == 0) return 0;
    }
    if (!validChannel(channel)) return 0;

    Channel& c = channels_[channel];
    c.state.sound = sound;
    c.state.path = s->path;
    c.state.playing = true;
    c.state.paused = false;
    c.state.loops = loops < 0 ? -1 : loops;
    c.playedMs = 0;
    devicePlay(channel);
    return channel;
}

void ChannelAudio::stop(int channel) {
    if (!validChannel(channel)) return;
    // The hook runs while the state still shows the channel as it was.
    deviceHalt(channel);
    ChannelState& st = channels_[channel].state;
    st.playing = false;
    st.paused = false;
}

void ChannelAudio::pause(int channel) {
    if (!validChannel(channel)) return;
    ChannelState& st = channels_[channel].state;
    if (!st.playing) return;
    st.playing = false;
    st.paused = true;
    devicePause(channel);
}

void ChannelAudio::resume(int channel) {
    if (!validChannel(channel)) return;
    ChannelState& st = channels_[channel].state;
    if (st.paused) {
        st.paused = false;
        st.playing = true;
    } else if (!(st.playing && deviceOutOfHearing(channel))) {
        // Only a paused channel resumes, or a playing one the device put out of hearing: it
        // is heard again from where it was left.
        return;
    }
    deviceResume(channel);
}

void ChannelAudio::seek(int channel, double ms) {
    if (!validChannel(channel)) return;
    Channel& c = channels_[channel];
    if (!c.state.playing && !c.state.paused) return;
    const SoundInfo* s = soundOf(channel);
    if (!s) return;
    ms = std::max(0.0, ms);
    // Whole passes already played are kept, so a seek gives a looped sound no extra repeats: 2300
    // ms into a 1000 ms sound, a seek to 400 finds pass 2 and sets playedMs to 2400.
    double pass = s->durationMs > 0 ? std::floor(c.playedMs / s->durationMs) : 0;
    c.playedMs = pass * s->durationMs + ms;
    deviceSeek(channel, ms);
}

void ChannelAudio::setVolume(int channel, double volume) {
    if (!validChannel(channel)) return;
    Channel& c = channels_[channel];
    c.fading = false;
    c.state.volume = std::clamp(volume, 0.0, 1.0);
    deviceVolume(channel);
}

void ChannelAudio::fade(int channel, double volume, double ms) {
    if (!validChannel(channel)) return;
    // A fade without length becomes a plain set, which also keeps fadeMs above zero for the
    // division in update().
    if (ms <= 0) {
        setVolume(channel, volume);
        return;
    }
    Channel& c = channels_[channel];
    c.fading = true;
    c.fadeFrom = c.state.volume;
    c.fadeTo = std::clamp(volume, 0.0, 1.0);
    c.fadeMs = ms;
    c.fadeElapsedMs = 0;
}

const ChannelState& ChannelAudio::channel(int channel) const {
    static const ChannelState kNoChannel;
    return validChannel(channel) ? channels_[channel].state : kNoChannel;
}

void ChannelAudio::update(double nowMs) {
    // A clock that goes back (a new game in the same process) moves nothing.
    double dt = std::max(0.0, nowMs - nowMs_);
    nowMs_ = nowMs;
    for (int n = 1; n < kChannels; n++) {
        Channel& c = channels_[n];
        // Fades run on paused and stopped channels too. Going from 1 to 0 over 200 ms, 50 ms in, t
        // is 0.25 and the volume 0.75; the cap at 1 makes a long frame land on fadeTo.
        if (c.fading) {
            c.fadeElapsedMs += dt;
            double t = std::min(1.0, c.fadeElapsedMs / c.fadeMs);
            c.state.volume = c.fadeFrom + (c.fadeTo - c.fadeFrom) * t;
            if (t >= 1) c.fading = false;
            deviceVolume(n);
        }
        if (!c.state.playing) continue;
        c.playedMs += dt;
        if (c.state.loops < 0) continue;
        const SoundInfo* s = soundOf(n);
        double length = s ? s->durationMs : 0;
        // loops counts repeats, so 2 means three passes and a 1000 ms sound ends at 3000. With
        // length 0 the sound ends at this update, whatever its count.
        if (length > 0 && c.playedMs < length * (c.state.loops + 1)) continue;
        c.state.playing = false;
        // Of unknown length, the sound ends here by the clock but is left to finish on the
        // device; of known length, the device is stopped with it.
        if (length > 0) deviceHalt(n);
    }
}

}  // namespace morvel::platform
