#pragma once
// How the benchmarks start a game: a device profile in English, seed 1, its saves in memory.
#include <string>

#include "game/game.h"

namespace morvel::bench {

inline game::GameOptions inMemoryGame(const std::string& profile, const std::string& bundleDir) {
    game::GameOptions opt;
    opt.device = *platform::profileByName(profile);
    opt.device.locale = "en-US";
    opt.bundleDir = bundleDir;
    opt.dataRoot = game::kInMemoryData;
    opt.seed = 1;
    return opt;
}

}  // namespace morvel::bench
