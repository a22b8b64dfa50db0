#include "game/looks/sounds.h"

#include <cmath>

#include "base/log.h"
#include "base/math.h"
#include "game/looks/haptic_rules.h"
#include "game/context/game_context.h"

namespace morvel::game {

namespace {

/// The twelve slap recordings.
constexpr std::array<int, 12> kSlapNumbers = {1, 2, 3, 5, 6, 7, 8, 13, 14, 15, 17, 18};
/// The music starts 2.3 s in, past its count-in.
constexpr double kMusicStartMs = 2300;

}  // namespace

double nextSizzleLevel(double level, int contacts) {
    const double target = -contacts / 6.0;
    if (level < target)
        level -= (level - target) * 0.04;  // dies away slowly
    else
        level -= (level - target) * 1.6;   // a new contact jumps past the target at once
    return std::max(level, -1.0);
}

double landingSpeed(Vec2 a, Vec2 b) {
    return cut((std::abs(a.x) + std::abs(b.x) + std::abs(a.y) + std::abs(b.y)) * 0.001, 0, 1);
}

std::string GameSounds::effect(const std::string& name) const { return "audio/" + name + extension_; }

void GameSounds::build(GameContext& ctx) {
    // The phones' effects are .m4a on iOS and .ogg on Android. SDL_mixer decodes no AAC, so
    // the desktop plays the .ogg files whatever profile it stands in for.
    extension_ = ".ogg";
    auto path = [&](const std::string& relative) { return ctx.bundleDir + "/" + relative; };
    platform::Audio& a = *ctx.services.audio;
    if (platform::isIos(ctx.device)) log("_audioSession", "ambient");
    sizzle_ = a.loadSound(path(effect("sizzle")));
    music_ = a.loadStream(path("audio/music.mp3"));
    shutter_ = a.loadSound(path(effect("camera")));
    slaps_.clear();
    for (int k : kSlapNumbers) slaps_.push_back(a.loadSound(path(effect("bodyC" + std::to_string(k)))));
    leftSlaps_.clear();
    rightSlaps_.clear();
    sizzleLevel_ = 0;
    // Which slap sounds is the sounds' own draw: the switch changes no other draw of the game.
    rng_.seed(0x51a95);
    a.play(sizzle_, kSizzleChannel, -1);
    a.setVolume(kSizzleChannel, 0);
    a.play(music_, kMusicChannel, -1);
    a.seek(kMusicChannel, kMusicStartMs);
    a.pause(kMusicChannel);
}

void GameSounds::sizzleRule(GameContext& ctx) {
    sizzleLevel_ = nextSizzleLevel(sizzleLevel_, std::max(ctx.play.panContacts, ctx.play.hotContacts));
    ctx.services.audio->setVolume(kSizzleChannel, ctx.saved.soundOn ? -sizzleLevel_ / 2 : 0);
}

void GameSounds::playSlap(GameContext& ctx, int channel, const std::vector<platform::SoundId>& from, double volume) {
    if (from.empty()) return;
    platform::SoundId s = from[static_cast<size_t>(rng_.intIn(0, static_cast<int>(from.size()) - 1))];
    // Landings come in bursts: a slap cuts the one still sounding on its end's channel only
    // when it is at least as loud. A quieter one takes a free channel, or is lost when none
    // is free, so a flutter of small touches never silences the hard landing before it.
    platform::Audio& audio = *ctx.services.audio;
    const bool louderStillSounds = audio.isPlaying(channel) && audio.volume(channel) > volume;
    if (int on = audio.play(s, louderStillSounds ? 0 : channel, 0)) audio.setVolume(on, volume);
}

const std::vector<platform::SoundId>& GameSounds::sideSlaps(GameContext& ctx, std::vector<platform::SoundId>& slaps,
                                                            const std::string& folder) {
    // Only two-object levels pan their slaps, so these are loaded at the first such landing.
    // SDL_mixer's one stream belongs to the music; a fifth of a second decodes at once.
    if (slaps.empty())
        for (int k : kSlapNumbers)
            slaps.push_back(ctx.services.audio->loadSound(ctx.bundleDir + "/" + effect(folder + "bodyC" + std::to_string(k))));
    return slaps;
}

void GameSounds::slap(GameContext& ctx, int segment, uint64_t flagsA, uint64_t flagsB, Vec2 va, Vec2 vb) {
    if (segment != 1 && segment != 8) return;
    double speed = landingSpeed(va, vb);
    if (!ctx.saved.soundOn) return;
    int channel = segment == 1 ? kLeftSlapChannel : kRightSlapChannel;
    uint64_t either = flagsA | flagsB;
    if (either & kMakesRightSound)
        playSlap(ctx, channel, sideSlaps(ctx, rightSlaps_, "right/"), speed);
    else if (either & kMakesLeftSound)
        playSlap(ctx, channel, sideSlaps(ctx, leftSlaps_, "left/"), speed);
    else
        playSlap(ctx, channel, slaps_, speed);
}

void GameSounds::panLanding(GameContext& ctx, Vec2 va, Vec2 vb) {
    if (ctx.play.panContacts != 1 || ctx.simulator) return;
    double speed = landingSpeed(va, vb);
    if (speed <= 0.1) return;
    buzz(ctx, speed < 0.4 ? "light" : speed < 0.99 ? "medium" : "heavy", static_cast<int>(std::lround(10 * speed)));
}

void GameSounds::pickerStop(GameContext& ctx) {
    buzz(ctx, "medium", 5);
}

void GameSounds::victory(GameContext& ctx) {
    if (!ctx.saved.soundOn) return;
    ctx.services.audio->play(shutter_, kShutterChannel, 0);
    ctx.timers.after(200, [&ctx] {
        // The music goes on from where the last level load paused it.
        ctx.services.audio->resume(kMusicChannel);
        ctx.services.audio->setVolume(kMusicChannel, 0);
        ctx.services.audio->fade(kMusicChannel, 1, 100);
    });
}

void GameSounds::levelLoad(GameContext& ctx) {
    ctx.services.audio->fade(kMusicChannel, 0, 300);
    ctx.timers.after(300, [&ctx] { ctx.services.audio->pause(kMusicChannel); });
}

void GameSounds::fireTruck(GameContext& ctx) {
    // Loaded the first time it plays: most runs never meet the fire truck. It is decoded
    // rather than streamed, as the music holds SDL_mixer's one stream.
    if (!truck_) truck_ = ctx.services.audio->loadSound(ctx.bundleDir + "/audio/truck-arrive.wav");
    playOnFreeChannel(ctx, truck_);
}

void GameSounds::coin(GameContext& ctx) {
    if (!coin_) coin_ = ctx.services.audio->loadSound(ctx.bundleDir + "/" + effect("coin"));
    playOnFreeChannel(ctx, coin_);
}

void GameSounds::playOnFreeChannel(GameContext& ctx, platform::SoundId sound) {
    // A free channel may last have played a quiet slap at its landing's volume.
    if (int on = ctx.services.audio->play(sound, 0, 0)) ctx.services.audio->setVolume(on, 1);
}

void GameSounds::dump(const GameContext& ctx, nlohmann::json& out) const {
    nlohmann::json channels = nlohmann::json::object();
    for (int c : {kSizzleChannel, kMusicChannel, kLeftSlapChannel, kRightSlapChannel, kShutterChannel, kStudioMusicChannel}) {
        const platform::ChannelState& ch = ctx.services.audio->channel(c);
        std::string file = ch.path;
        if (auto at = file.rfind("/audio/"); at != std::string::npos) file = file.substr(at + 1);
        channels[std::to_string(c)] = {{"volume", ch.volume}, {"playing", ch.playing}, {"paused", ch.paused}, {"sound", file}};
    }
    out["channels"] = channels;
    out["sizzleLevel"] = sizzleLevel_;
    out["audioDevice"] = ctx.services.audio->deviceOpen();
}

}  // namespace morvel::game
