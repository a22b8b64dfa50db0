#pragma once
#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/rng.h"
#include "physics/world.h"
#include "platform/audio.h"

namespace morvel::game {

struct GameContext;

/// The game's channels.
enum SoundChannel : int {
    kSizzleChannel = 1,
    kMusicChannel = 2,
    kLeftSlapChannel = 3,
    kRightSlapChannel = 4,
    kShutterChannel = 5,
    kStudioMusicChannel = 10,
};

/// The sizzle's loudness rule for one frame: `level` (0 silent … −1 loudest) moves towards
/// −contacts / 6, slowly down and at once (past the target) up. Returns the new level.
double nextSizzleLevel(double level, int contacts);

/// Loudness of a landing from the two bodies' velocities (units/s), 0 … 1.
double landingSpeed(Vec2 velocityA, Vec2 velocityB);

/// The sizzle, the slaps, the shutter and the music, the special sounds and the haptics.
class GameSounds {
public:
    /// Loads the sounds and starts the sizzle (silent) and the music (paused at 2.3 s).
    void build(GameContext& ctx);

    /// Every frame: the sizzle follows the strip's contacts with the pan and hot layers.
    void sizzleRule(GameContext& ctx);
    /// A strip segment began to touch the object. `segment` is 1 … 8; only the ends slap.
    void slap(GameContext& ctx, int segment, uint64_t flagsA, uint64_t flagsB, Vec2 velocityA, Vec2 velocityB);
    /// A segment began to touch the pan (after `panContacts` was raised).
    void panLanding(GameContext& ctx, Vec2 velocityA, Vec2 velocityB);
    /// The victory photograph: the shutter now, the music 200 ms later.
    void victory(GameContext& ctx);
    /// Every level load: the music fades out and pauses.
    void levelLoad(GameContext& ctx);
    /// The fire truck's arrival and the coin: played whatever the sound switch says.
    void fireTruck(GameContext& ctx);
    void coin(GameContext& ctx);
    /// The level picker stops on a skipped level.
    void pickerStop(GameContext& ctx);

    double sizzleLevel() const { return sizzleLevel_; }
    /// The channels, the sizzle's level and the device in the state dump.
    void dump(const GameContext& ctx, nlohmann::json& out) const;

private:
    std::string effect(const std::string& name) const;
    void playOnFreeChannel(GameContext& ctx, platform::SoundId sound);
    void playSlap(GameContext& ctx, int channel, const std::vector<platform::SoundId>& from, double volume);
    const std::vector<platform::SoundId>& sideSlaps(GameContext& ctx, std::vector<platform::SoundId>& slaps,
                                                    const std::string& folder);

    std::string extension_ = ".ogg";
    double sizzleLevel_ = 0;
    platform::SoundId sizzle_ = 0, music_ = 0, shutter_ = 0, truck_ = 0, coin_ = 0;
    Rng rng_;
    std::vector<platform::SoundId> slaps_, leftSlaps_, rightSlaps_;
};

}  // namespace morvel::game
