/*
 * Names the states of play and judges the steps between them. The setter consults the table only
 * to decide whether to log a warning; the new state is stored either way.
 */
#include "game/context/game_state.h"

#include "base/log.h"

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

bool isKnownTransition(GameState from, GameState to) {
    using S = GameState;
    // Tested before the table, so the cases below list only the remaining targets.
    if (to == S::Loading || to == S::Holding || from == to) return true;
    switch (from) {
        case S::Loading: return to == S::Hack;
        // The title card's touch; 200 ms later the new strip.
        case S::Hack: return to == S::None;
        case S::Holding: return to == S::Playing || to == S::Menu || to == S::None;
        case S::Playing: return to == S::None || to == S::Menu || to == S::ShowingAlert;
        // A detected victory waits 500 ms for its screen; a menu tap is judged for 10 ms.
        case S::None: return to == S::Victory || to == S::Menu || to == S::Playing;
        case S::Menu: return to == S::None || to == S::Playing;
        // Victory is left only through Loading or Holding, which were accepted above.
        case S::Victory: return false;
        case S::ShowingAlert: return to == S::Playing;
    }
    return false;
}

void PlayState::setGameState(GameState to, const char* why) {
    // The check and the message need the old state, so both come before the assignment.
    if (!isKnownTransition(gameState_, to))
        log("WARNING: gameState", gameStateName(gameState_), "->", gameStateName(to), why);
    gameState_ = to;
}

}  // namespace morvel::game
