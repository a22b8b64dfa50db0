#pragma once
// How the benchmarks start a game: a device profile in English, seed 1, its saves in memory.
#include <string>
#include <utility>

#include "game/game.h"

namespace morvel::bench {

/// A game on this device, in English, seed 1, its saves under `dataRoot`.
inline game::GameOptions benchGame(platform::DeviceProfile device, const std::string& bundleDir,
                                   const std::string& dataRoot) {
    game::GameOptions opt;
    opt.device = std::move(device);
    opt.device.locale = "en-US";
    opt.bundleDir = bundleDir;
    opt.dataRoot = dataRoot;
    opt.seed = 1;
    return opt;
}

inline game::GameOptions inMemoryGame(const std::string& profile, const std::string& bundleDir) {
    return benchGame(*platform::profileByName(profile), bundleDir, game::kInMemoryData);
}

}  // namespace morvel::bench
