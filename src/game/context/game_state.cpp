#include "game/context/game_state.h"

namespace morvel::game {

const char* gameStateName(GameState s) {
    switch (s) {
        case GameState::None: return "none";
        case GameState::Loading: return "loading";
        case GameState::Hack: return "hack";
        case GameState::Holding: return "holding";
        case GameState::Playing: return "playing";
        case GameState::Menu: return "menu";
        case GameState::Victory: return "victory";
        case GameState::ShowingAlert: return "showingAlert";
    }
    return "none";
}

}  // namespace morvel::game
