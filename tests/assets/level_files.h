#pragma once

// The bundle files one level record makes the game open, from its lines.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace morvel::tools {

/// Bundle paths ("tex/base/12b.png", "tex/base/12reveal.jpg", "tex/base/d_12.png", ...) that
/// loading the catalogue level `id` with `record` (name line first) reads, in line order,
/// without repeats. A bonus level's main picture is "bonus" + its message kind.
std::vector<std::string> levelFiles(int id, const nlohmann::json& record);

}  // namespace morvel::tools
