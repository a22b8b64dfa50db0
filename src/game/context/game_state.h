#pragma once
#include <optional>
#include <string>

#include "game/catalogue/level_record.h"

namespace morvel::game {

/// The play state machine's states.
enum class GameState { None, Loading, Hack, Holding, Playing, Menu, Victory, ShowingAlert };

/// The state's name as the dump and the log show it ("hack", "holding", ...).
const char* gameStateName(GameState s);

/// Whether the play state machine knows the step from `from` to `to`. Loading a level and
/// bringing a new strip are allowed from any state; the rest follows the game's table.
bool isKnownTransition(GameState from, GameState to);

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
    /// The play state machine's state; it changes only through `setGameState`.
    GameState gameState() const { return gameState_; }
    /// Moves the state machine on; `why` names the event for the log. A step the table does
    /// not know is logged as a warning (and still taken: the caller decided).
    void setGameState(GameState to, const char* why);

    int currentLevelIndex = 1;  ///< play position of the level on screen
    bool replayMode = false;
    int levelFrameCount = 0;
    bool touchedBase = false;
    int stillFramesNeeded = 2;
    bool cameraPermissionLevel = false;
    bool cursorLevel = false;
    bool morvelIsVegan = false;  ///< the strip is a carrot
    bool veganVictory = false;   ///< this victory made the strip a carrot
    /// The robot plays on its own; it lasts across levels until switched off (not saved).
    bool roboChefOn = false;
    /// The touch being handled is the robot's, not a finger's.
    bool robotTouch = false;

    // The strip's counters, reset by every new strip.
    int panContacts = 0;   ///< segments now touching the pan
    int hotContacts = 0;   ///< segments now touching a burning layer
    int beltContacts = 0;  ///< segments now touching a belt
    int stillFrames = 0;
    int brokenStillRuns = 0;
    double doneness = 0;   ///< 0 raw … 1 burnt
    bool touchedOnce = false;  ///< any touch since the game started
    bool fingerDown = false;
    bool panMoving = false;
    /// A gravity field of strength 0 on this level (the still threshold doubles).
    bool weightlessField = false;

    // The pause menu.
    GameState stateBeforeMenu = GameState::None;
    int pickedLevelIndex = 1;       ///< the level the picker shows
    bool menuHandledTouch = false;  ///< a menu control took the touch that ends now
    int holdingUpVal = 0;           ///< -1, 0 or +1: the arrow held
    int holdingUpValCounter = 0;    ///< frames since an arrow was pressed; 0 when none is held
    bool waitingForReward = false;  ///< true for 500 ms after a skip

    // Level maker flags; the studio sets them.
    bool isPlayingUserLevel = false;
    bool editorIsActive = false;
    bool editorIsOpen = false;
    bool userLevelMenuIsOpen = false;
    int atEditorLevel = 0;
    std::optional<LevelRecord> actualUserLevelData;
    std::string currentUserLevelAuthor;
    /// The studio's menu stands over the level: the physics does not step.
    bool physicsPaused = false;

private:
    GameState gameState_ = GameState::None;
};

}  // namespace morvel::game
