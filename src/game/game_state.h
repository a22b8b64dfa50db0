#pragma once
#include <optional>
#include <string>

#include "game/level_record.h"

namespace morvel::game {

/// The play state machine's states.
enum class GameState { None, Loading, Hack, Holding, Playing, Menu, Victory, ShowingAlert };

/// The state's name as the dump and the log show it ("hack", "holding", ...).
const char* gameStateName(GameState s);

/// Device flags decided while the catalogue loads.
struct DeviceFlags {
    bool android = false;
    int iPadOne = 0;
    std::string systemLanguage = "en";  ///< first two letters of the locale, lower-cased
    std::string platformName;
    std::string model;
};

/// Run-time globals of play that several modules share. Plain data: a test makes a fresh one.
struct PlayState {
    GameState gameState = GameState::None;
    int currentLevelIndex = 1;  ///< play position of the level on screen
    bool replayMode = false;
    int levelFrameCount = 0;
    bool touchedBase = false;
    int stillFramesNeeded = 2;
    bool cameraPermissionLevel = false;
    bool cursorLevel = false;
    bool morvelIsVegan = false;  ///< the strip is a carrot

    // Level maker flags; the studio sets them.
    bool isPlayingUserLevel = false;
    bool editorIsActive = false;
    bool editorIsOpen = false;
    bool userLevelMenuIsOpen = false;
    int atEditorLevel = 0;
    std::optional<LevelRecord> actualUserLevelData;
    std::string currentUserLevelAuthor;
};

}  // namespace morvel::game
