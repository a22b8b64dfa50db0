#pragma once
#include <nlohmann/json.hpp>

namespace morvel::game {

struct GameContext;

/// The shared context's part of the state dump: the device and its screen, the catalogue,
/// the saved values and what the device services were asked for. The play, the menus and
/// the sounds add their own parts.
void dumpContext(const GameContext& ctx, nlohmann::json& out);

}  // namespace morvel::game
