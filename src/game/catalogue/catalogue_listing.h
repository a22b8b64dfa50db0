#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "game/catalogue/catalogue.h"

namespace morvel::game {

/// The catalogue for tools and checks: per record its id, play position (or null), names in
/// the eight languages, the kinds of its modifier lines and the picture files it loads.
nlohmann::json catalogueListing(const Catalogue& catalogue, const std::string& dataDir);

/// Bundle-relative picture files a record loads (main picture, layers, dark variants).
std::vector<std::string> pictureFilesOf(const LevelRecord& record);

}  // namespace morvel::game
