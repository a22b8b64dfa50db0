#pragma once
#include <string>

namespace morvel::game {

struct GameContext;

/// One haptic impulse in the device's own kind: an iPhone's taptic engine gets the impact
/// `impactStyle` ("light", "medium", "heavy"), an Android phone or a rumbling controller a
/// vibration of `vibrationMs`. Nothing with the vibration switch off or without a vibrator.
void buzz(GameContext& ctx, const std::string& impactStyle, int vibrationMs);

}  // namespace morvel::game
