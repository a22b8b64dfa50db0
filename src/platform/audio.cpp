#include "platform/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>

#include "base/log.h"

namespace morvel::platform {

namespace {

/// One loaded file; the SDL_mixer objects are owned and freed with it.
struct Sound {
    std::string path;
    bool stream = false;
    Mix_Chunk* chunk = nullptr;
    Mix_Music* music = nullptr;
    double durationMs = 0;
};

struct Channel {
    ChannelState state;
    /// Game time the current sound has sounded since it started, all passes counted; pauses
    /// don't count, seeks move it.
    double playedMs = 0;
    bool fading = false;
    double fadeFrom = 0;
    double fadeTo = 0;
    double fadeMs = 0;
    double fadeElapsedMs = 0;
    /// Streams: where the music goes on when this channel gets SDL_mixer's one stream back.
    double resumeAtMs = 0;
    /// The rest of a decoded sound after a seek: a view into the sound's samples.
    Mix_Chunk* tail = nullptr;
};

int mixVolume(double volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0, 1.0) * MIX_MAX_VOLUME)); }

bool validChannel(int n) { return n >= 1 && n < Audio::kChannels; }

/// Bytes of one sample frame in the format the device was opened with; 0 without a device.
int frameBytes(int* frequency) {
    int freq = 0;
    int channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&freq, &format, &channels) == 0) return 0;
    if (frequency) *frequency = freq;
    return SDL_AUDIO_BITSIZE(format) / 8 * channels;
}

double chunkMs(const Mix_Chunk* chunk) {
    int freq = 0;
    int bytes = frameBytes(&freq);
    if (bytes <= 0 || freq <= 0) return 0;
    return static_cast<double>(chunk->alen / static_cast<Uint32>(bytes)) * 1000.0 / freq;
}

}  // namespace

struct Audio::Impl {
    bool device = false;
    std::map<SoundId, Sound> sounds;
    SoundId nextId = 1;
    std::array<Channel, kChannels> channels{};  // [0] unused: our channels count from 1
    int musicHolder = 0;                         // our channel that SDL_mixer's music plays, 0 none
    double nowMs = 0;

    const Sound* find(SoundId id) const {
        auto it = sounds.find(id);
        return it == sounds.end() ? nullptr : &it->second;
    }
    const Sound* soundOf(int n) const { return find(channels[n].state.sound); }
    bool streamOn(int n) const {
        const Sound* s = soundOf(n);
        return s && s->stream;
    }

    SoundId add(Sound sound) {
        SoundId id = nextId++;
        sounds.emplace(id, std::move(sound));
        return id;
    }

    void freeTail(int n) {
        Channel& c = channels[n];
        if (!c.tail) return;
        Mix_FreeChunk(c.tail);  // halts the channel if it still plays the tail
        c.tail = nullptr;
    }

    /// Silences whatever the device plays for channel n.
    void halt(int n) {
        if (!device) return;
        Mix_HaltChannel(n);
        freeTail(n);
        if (musicHolder == n) {
            Mix_HaltMusic();
            musicHolder = 0;
        }
    }

    void applyVolume(int n) {
        if (!device) return;
        const Channel& c = channels[n];
        if (streamOn(n)) {
            if (musicHolder == n) Mix_VolumeMusic(mixVolume(c.state.volume));
        } else {
            Mix_Volume(n, mixVolume(c.state.volume));
        }
    }

    /// Where in its sound channel n is, by the game clock.
    double positionMs(int n) const {
        const Sound* s = soundOf(n);
        double played = channels[n].playedMs;
        return s && s->durationMs > 0 ? std::fmod(played, s->durationMs) : played;
    }

    /// Mix_PlayMusic's count for what is left of channel n's passes: it counts the passes to
    /// play (0 and 1 both play once), where our loops count the repeats.
    int musicPassesLeft(int n) const {
        const Channel& c = channels[n];
        if (c.state.loops < 0) return -1;
        const Sound* s = soundOf(n);
        int done = s && s->durationMs > 0 ? static_cast<int>(c.playedMs / s->durationMs) : 0;
        return std::max(1, c.state.loops + 1 - done);
    }

    /// Channel n's stream becomes the one heard, from `atMs`; the stream it replaces keeps its
    /// place for when it is resumed.
    void takeMusic(int n, double atMs) {
        if (!device) return;
        const Sound* s = soundOf(n);
        if (!s || !s->music) return;
        if (musicHolder != 0 && musicHolder != n) {
            Channel& other = channels[musicHolder];
            const Sound* os = soundOf(musicHolder);
            double pos = os && os->music ? Mix_GetMusicPosition(os->music) : -1;
            other.resumeAtMs = pos >= 0 ? pos * 1000 : positionMs(musicHolder);
        }
        Mix_HaltChannel(n);  // a decoded sound the channel played before
        freeTail(n);
        musicHolder = n;
        if (Mix_PlayMusic(s->music, musicPassesLeft(n)) != 0) {
            log("audio: cannot play", s->path, "(" + std::string(Mix_GetError()) + ")");
            musicHolder = 0;
            return;
        }
        if (atMs > 0) Mix_SetMusicPosition(atMs / 1000);
        if (channels[n].state.paused) Mix_PauseMusic();
        else Mix_ResumeMusic();
        Mix_VolumeMusic(mixVolume(channels[n].state.volume));
    }

    /// The device part of a seek in a decoded sound. SDL_mixer cannot seek in a chunk, so the
    /// rest of the sound plays as a view into its samples; a looped sound would loop the rest
    /// only, so it keeps its place on the device and only the game clock jumps.
    void seekChunk(int n, double ms) {
        const Sound* s = soundOf(n);
        Channel& c = channels[n];
        if (!s || !s->chunk || c.state.loops != 0) return;
        int freq = 0;
        int bytes = frameBytes(&freq);
        if (bytes <= 0) return;
        Uint32 offset = static_cast<Uint32>(ms / 1000.0 * freq) * static_cast<Uint32>(bytes);
        Mix_Chunk* old = c.tail;
        c.tail = nullptr;
        if (offset >= s->chunk->alen) {
            Mix_HaltChannel(n);
        } else {
            c.tail = Mix_QuickLoad_RAW(s->chunk->abuf + offset, s->chunk->alen - offset);
            if (c.tail && Mix_PlayChannel(n, c.tail, 0) >= 0) {
                if (c.state.paused) Mix_Pause(n);
                Mix_Volume(n, mixVolume(c.state.volume));
            }
        }
        if (old) Mix_FreeChunk(old);
    }

    void openDevice() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            log("audio: no device (" + std::string(SDL_GetError()) + "); the game plays silent");
            return;
        }
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            log("audio: no device (" + std::string(Mix_GetError()) + "); the game plays silent");
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return;
        }
        const int decoders = MIX_INIT_OGG | MIX_INIT_MP3;
        if ((Mix_Init(decoders) & decoders) != decoders)
            log("audio: some decoders are missing (" + std::string(Mix_GetError()) + ")");
        Mix_AllocateChannels(kChannels);
        // SDL_mixer's channel 0 and our named channels 1 … 10 are never handed out as free.
        Mix_ReserveChannels(kReservedChannels + 1);
        // Mix_Pause marks a channel paused with SDL_GetTicks(), so a pause within SDL's first
        // millisecond would not hold.
        if (SDL_GetTicks() == 0) SDL_Delay(1);
        device = true;
    }

    void closeDevice() {
        if (!device) return;
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        musicHolder = 0;
        for (int n = 1; n < kChannels; n++) freeTail(n);
        for (auto& [id, s] : sounds) {
            if (s.chunk) Mix_FreeChunk(s.chunk);
            if (s.music) Mix_FreeMusic(s.music);
        }
        sounds.clear();
        // Mix_Quit is left out: Mix_Init is not counted, and another user of SDL_mixer in the
        // process would lose its decoders.
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        device = false;
    }
};

Audio::Audio(bool openDevice) : impl_(std::make_unique<Impl>()) {
    if (openDevice) impl_->openDevice();
}

Audio::~Audio() { impl_->closeDevice(); }

bool Audio::deviceOpen() const { return impl_->device; }

namespace {

bool fileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace

SoundId Audio::loadSound(const std::string& path) { return load(path, false); }

SoundId Audio::loadStream(const std::string& path) { return load(path, true); }

SoundId Audio::load(const std::string& path, bool stream) {
    if (!fileExists(path)) {
        log(stream ? "audio: no such stream file" : "audio: no such sound file", path);
        return 0;
    }
    Sound s{path, stream};
    if (impl_->device) {
        if (stream)
            s.music = Mix_LoadMUS(path.c_str());
        else
            s.chunk = Mix_LoadWAV(path.c_str());
        if (!s.music && !s.chunk) {
            log("audio: cannot decode", path, "(" + std::string(Mix_GetError()) + ")");
            return 0;
        }
        if (stream) {
            double seconds = Mix_MusicDuration(s.music);
            s.durationMs = seconds > 0 ? seconds * 1000 : 0;
        } else {
            s.durationMs = chunkMs(s.chunk);
        }
    }
    return impl_->add(std::move(s));
}

void Audio::unload(SoundId sound) {
    auto it = impl_->sounds.find(sound);
    if (it == impl_->sounds.end()) return;
    for (int n = 1; n < kChannels; n++) {
        if (impl_->channels[n].state.sound != sound) continue;
        stop(n);
        impl_->channels[n].state.sound = 0;
    }
    if (it->second.chunk) Mix_FreeChunk(it->second.chunk);
    if (it->second.music) Mix_FreeMusic(it->second.music);
    impl_->sounds.erase(it);
}

double Audio::durationMs(SoundId sound) const {
    const Sound* s = impl_->find(sound);
    return s ? s->durationMs : 0;
}

int Audio::play(SoundId sound, int channel, int loops) {
    Impl& m = *impl_;
    const Sound* s = m.find(sound);
    if (!s) return 0;
    if (channel == 0) {
        for (int n = kReservedChannels + 1; n < kChannels && channel == 0; n++) {
            const ChannelState& st = m.channels[n].state;
            // A paused channel is someone's: it waits to be resumed.
            if (!st.playing && !st.paused) channel = n;
        }
        if (channel == 0) return 0;
    }
    if (!validChannel(channel)) return 0;

    Channel& c = m.channels[channel];
    if (m.device && m.musicHolder == channel && !s->stream) {
        Mix_HaltMusic();
        m.musicHolder = 0;
    }
    c.state.sound = sound;
    c.state.path = s->path;
    c.state.playing = true;
    c.state.paused = false;
    c.state.loops = loops < 0 ? -1 : loops;
    c.playedMs = 0;
    c.resumeAtMs = 0;
    if (!m.device) return channel;

    if (s->stream) {
        m.takeMusic(channel, 0);
    } else {
        Mix_Chunk* old = c.tail;
        c.tail = nullptr;
        // SDL_mixer counts loops as we do: -1 forever, n more times.
        if (Mix_PlayChannel(channel, s->chunk, c.state.loops) < 0)
            log("audio: cannot play", s->path, "(" + std::string(Mix_GetError()) + ")");
        Mix_Volume(channel, mixVolume(c.state.volume));
        if (old) Mix_FreeChunk(old);
    }
    return channel;
}

void Audio::stop(int channel) {
    if (!validChannel(channel)) return;
    impl_->halt(channel);
    ChannelState& st = impl_->channels[channel].state;
    st.playing = false;
    st.paused = false;
}

void Audio::pause(int channel) {
    if (!validChannel(channel)) return;
    Impl& m = *impl_;
    ChannelState& st = m.channels[channel].state;
    if (!st.playing) return;
    st.playing = false;
    st.paused = true;
    if (!m.device) return;
    if (m.streamOn(channel)) {
        if (m.musicHolder == channel) Mix_PauseMusic();
    } else {
        Mix_Pause(channel);
    }
}

void Audio::resume(int channel) {
    if (!validChannel(channel)) return;
    Impl& m = *impl_;
    Channel& c = m.channels[channel];
    bool stream = m.streamOn(channel);
    if (c.state.paused) {
        c.state.paused = false;
        c.state.playing = true;
    } else if (!(c.state.playing && stream && m.device && m.musicHolder != channel)) {
        // Only a paused channel resumes, or a playing stream that another stream put out of
        // hearing: it is heard again from where it was left.
        return;
    }
    if (!m.device) return;
    if (stream) {
        if (m.musicHolder == channel) Mix_ResumeMusic();
        else m.takeMusic(channel, c.resumeAtMs);
    } else {
        Mix_Resume(channel);
    }
}

void Audio::seek(int channel, double ms) {
    if (!validChannel(channel)) return;
    Impl& m = *impl_;
    Channel& c = m.channels[channel];
    if (!c.state.playing && !c.state.paused) return;
    const Sound* s = m.soundOf(channel);
    if (!s) return;
    ms = std::max(0.0, ms);
    double pass = s->durationMs > 0 ? std::floor(c.playedMs / s->durationMs) : 0;
    c.playedMs = pass * s->durationMs + ms;
    if (!m.device) return;
    if (s->stream) {
        if (m.musicHolder == channel) Mix_SetMusicPosition(ms / 1000);
        else c.resumeAtMs = ms;
    } else {
        m.seekChunk(channel, ms);
    }
}

void Audio::setVolume(int channel, double volume) {
    if (!validChannel(channel)) return;
    Channel& c = impl_->channels[channel];
    c.fading = false;
    c.state.volume = std::clamp(volume, 0.0, 1.0);
    impl_->applyVolume(channel);
}

void Audio::fade(int channel, double volume, double ms) {
    if (!validChannel(channel)) return;
    if (ms <= 0) {
        setVolume(channel, volume);
        return;
    }
    Channel& c = impl_->channels[channel];
    c.fading = true;
    c.fadeFrom = c.state.volume;
    c.fadeTo = std::clamp(volume, 0.0, 1.0);
    c.fadeMs = ms;
    c.fadeElapsedMs = 0;
}

const ChannelState& Audio::channel(int channel) const {
    static const ChannelState kNoChannel;
    return validChannel(channel) ? impl_->channels[channel].state : kNoChannel;
}

void Audio::update(double nowMs) {
    Impl& m = *impl_;
    // A clock that goes back (a new game in the same process) moves nothing.
    double dt = std::max(0.0, nowMs - m.nowMs);
    m.nowMs = nowMs;
    for (int n = 1; n < kChannels; n++) {
        Channel& c = m.channels[n];
        if (c.fading) {
            c.fadeElapsedMs += dt;
            double t = std::min(1.0, c.fadeElapsedMs / c.fadeMs);
            c.state.volume = c.fadeFrom + (c.fadeTo - c.fadeFrom) * t;
            if (t >= 1) c.fading = false;
            m.applyVolume(n);
        }
        if (!c.state.playing) continue;
        c.playedMs += dt;
        if (c.state.loops < 0) continue;
        const Sound* s = m.soundOf(n);
        double length = s ? s->durationMs : 0;
        if (length > 0 && c.playedMs < length * (c.state.loops + 1)) continue;
        c.state.playing = false;
        // Of unknown length, the sound ends here by the clock but is left to finish on the
        // device; of known length, the device is stopped with it.
        if (length > 0) m.halt(n);
    }
}

}  // namespace morvel::platform
