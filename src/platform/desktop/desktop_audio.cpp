#include "platform/desktop/desktop_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "base/log.h"

namespace morvel::platform {

namespace {

/// SDL_mixer's objects of one loaded file, owned and freed with it.
struct Decoded {
    Mix_Chunk* chunk = nullptr;
    Mix_Music* music = nullptr;
};

/// What the device holds for one channel beyond the shared state.
struct DeviceChannel {
    /// Streams: where the music goes on when this channel gets SDL_mixer's one stream back.
    double resumeAtMs = 0;
    /// The rest of a decoded sound after a seek: a view into the sound's samples.
    Mix_Chunk* tail = nullptr;
};

int mixVolume(double volume) { return static_cast<int>(std::lround(heardGain(volume) * MIX_MAX_VOLUME)); }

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

struct DesktopAudio::Mixer {
    bool device = false;
    std::map<SoundId, Decoded> decoded;
    std::array<DeviceChannel, kChannels> channels{};
    int musicHolder = 0;  // our channel that SDL_mixer's music plays, 0 none

    const Decoded* of(SoundId id) const {
        auto it = decoded.find(id);
        return it == decoded.end() ? nullptr : &it->second;
    }

    void open() {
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

    void close() {
        if (!device) return;
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        musicHolder = 0;
        for (auto& c : channels) {
            if (c.tail) Mix_FreeChunk(c.tail);
            c.tail = nullptr;
        }
        for (auto& [id, d] : decoded) {
            if (d.chunk) Mix_FreeChunk(d.chunk);
            if (d.music) Mix_FreeMusic(d.music);
        }
        decoded.clear();
        // Mix_Quit is left out: Mix_Init is not counted, and another user of SDL_mixer in the
        // process would lose its decoders.
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        device = false;
    }
};

DesktopAudio::DesktopAudio() : mixer_(std::make_unique<Mixer>()) { mixer_->open(); }

DesktopAudio::~DesktopAudio() { mixer_->close(); }

bool DesktopAudio::deviceOpen() const { return mixer_->device; }

bool DesktopAudio::deviceLoad(SoundId id, const std::string& path, bool stream, double& durationMs) {
    if (!mixer_->device) return true;
    Decoded d;
    if (stream)
        d.music = Mix_LoadMUS(path.c_str());
    else
        d.chunk = Mix_LoadWAV(path.c_str());
    if (!d.music && !d.chunk) {
        log("audio: cannot decode", path, "(" + std::string(Mix_GetError()) + ")");
        return false;
    }
    if (stream) {
        double seconds = Mix_MusicDuration(d.music);
        durationMs = seconds > 0 ? seconds * 1000 : 0;
    } else {
        durationMs = chunkMs(d.chunk);
    }
    mixer_->decoded[id] = d;
    return true;
}

void DesktopAudio::deviceUnload(SoundId id) {
    auto it = mixer_->decoded.find(id);
    if (it == mixer_->decoded.end()) return;
    if (it->second.chunk) Mix_FreeChunk(it->second.chunk);
    if (it->second.music) Mix_FreeMusic(it->second.music);
    mixer_->decoded.erase(it);
}

void DesktopAudio::freeTail(int n) {
    DeviceChannel& c = mixer_->channels[n];
    if (!c.tail) return;
    Mix_FreeChunk(c.tail);  // halts the channel if it still plays the tail
    c.tail = nullptr;
}

void DesktopAudio::deviceHalt(int n) {
    if (!mixer_->device) return;
    Mix_HaltChannel(n);
    freeTail(n);
    if (mixer_->musicHolder == n) {
        Mix_HaltMusic();
        mixer_->musicHolder = 0;
    }
}

void DesktopAudio::deviceVolume(int n) {
    if (!mixer_->device) return;
    if (streamOn(n)) {
        if (mixer_->musicHolder == n) Mix_VolumeMusic(mixVolume(channel(n).volume));
    } else {
        Mix_Volume(n, mixVolume(channel(n).volume));
    }
}

/// Mix_PlayMusic's count for what is left of channel n's passes: it counts the passes to play
/// (0 and 1 both play once), where our loops count the repeats.
int DesktopAudio::musicPassesLeft(int n) const {
    const ChannelState& st = channel(n);
    if (st.loops < 0) return -1;
    const SoundInfo* s = soundOf(n);
    int done = s && s->durationMs > 0 ? static_cast<int>(playedMs(n) / s->durationMs) : 0;
    return std::max(1, st.loops + 1 - done);
}

/// Channel n's stream becomes the one heard, from `atMs`; the stream it replaces keeps its
/// place for when it is resumed.
void DesktopAudio::takeMusic(int n, double atMs) {
    Mixer& m = *mixer_;
    const Decoded* d = m.of(channel(n).sound);
    if (!d || !d->music) return;
    if (m.musicHolder != 0 && m.musicHolder != n) {
        const Decoded* other = m.of(channel(m.musicHolder).sound);
        double pos = other && other->music ? Mix_GetMusicPosition(other->music) : -1;
        m.channels[m.musicHolder].resumeAtMs = pos >= 0 ? pos * 1000 : positionMs(m.musicHolder);
    }
    Mix_HaltChannel(n);  // a decoded sound the channel played before
    freeTail(n);
    m.musicHolder = n;
    if (Mix_PlayMusic(d->music, musicPassesLeft(n)) != 0) {
        log("audio: cannot play", channel(n).path, "(" + std::string(Mix_GetError()) + ")");
        m.musicHolder = 0;
        return;
    }
    if (atMs > 0) Mix_SetMusicPosition(atMs / 1000);
    if (channel(n).paused)
        Mix_PauseMusic();
    else
        Mix_ResumeMusic();
    Mix_VolumeMusic(mixVolume(channel(n).volume));
}

void DesktopAudio::devicePlay(int n) {
    Mixer& m = *mixer_;
    if (!m.device) return;
    const SoundInfo* s = soundOf(n);
    DeviceChannel& c = m.channels[n];
    c.resumeAtMs = 0;
    if (m.musicHolder == n && !s->stream) {
        Mix_HaltMusic();
        m.musicHolder = 0;
    }
    if (s->stream) {
        takeMusic(n, 0);
        return;
    }
    Mix_Chunk* old = c.tail;
    c.tail = nullptr;
    // SDL_mixer counts loops as we do: -1 forever, n more times.
    if (Mix_PlayChannel(n, m.of(channel(n).sound)->chunk, channel(n).loops) < 0)
        log("audio: cannot play", s->path, "(" + std::string(Mix_GetError()) + ")");
    Mix_Volume(n, mixVolume(channel(n).volume));
    if (old) Mix_FreeChunk(old);
}

void DesktopAudio::devicePause(int n) {
    if (!mixer_->device) return;
    if (streamOn(n)) {
        if (mixer_->musicHolder == n) Mix_PauseMusic();
    } else {
        Mix_Pause(n);
    }
}

bool DesktopAudio::deviceOutOfHearing(int n) const {
    return mixer_->device && streamOn(n) && mixer_->musicHolder != n;
}

void DesktopAudio::deviceResume(int n) {
    if (!mixer_->device) return;
    if (streamOn(n)) {
        if (mixer_->musicHolder == n)
            Mix_ResumeMusic();
        else
            takeMusic(n, mixer_->channels[n].resumeAtMs);
    } else {
        Mix_Resume(n);
    }
}

void DesktopAudio::deviceSeek(int n, double ms) {
    if (!mixer_->device) return;
    if (streamOn(n)) {
        if (mixer_->musicHolder == n)
            Mix_SetMusicPosition(ms / 1000);
        else
            mixer_->channels[n].resumeAtMs = ms;
    } else {
        seekChunk(n, ms);
    }
}

/// SDL_mixer cannot seek in a chunk, so the rest of the sound plays as a view into its
/// samples; a looped sound would loop the rest only, so it keeps its place on the device and
/// only the game clock jumps.
void DesktopAudio::seekChunk(int n, double ms) {
    const Decoded* d = mixer_->of(channel(n).sound);
    DeviceChannel& c = mixer_->channels[n];
    if (!d || !d->chunk || channel(n).loops != 0) return;
    int freq = 0;
    int bytes = frameBytes(&freq);
    if (bytes <= 0) return;
    Uint32 offset = static_cast<Uint32>(ms / 1000.0 * freq) * static_cast<Uint32>(bytes);
    Mix_Chunk* old = c.tail;
    c.tail = nullptr;
    if (offset >= d->chunk->alen) {
        Mix_HaltChannel(n);
    } else {
        c.tail = Mix_QuickLoad_RAW(d->chunk->abuf + offset, d->chunk->alen - offset);
        if (c.tail && Mix_PlayChannel(n, c.tail, 0) >= 0) {
            if (channel(n).paused) Mix_Pause(n);
            Mix_Volume(n, mixVolume(channel(n).volume));
        }
    }
    if (old) Mix_FreeChunk(old);
}

void DesktopAudio::setMasterVolume(double volume) {
    Audio::setMasterVolume(volume);
    if (deviceOpen()) Mix_MasterVolume(mixVolume(masterVolume()));
}

}  // namespace morvel::platform
