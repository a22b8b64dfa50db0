#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include "game/game.h"
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace morvel::studio {
class Studio;
}

namespace morvel::solver {

/// A touch schedule for one level: the title card is dismissed at frame 10, then each tap
/// is a finger down at `first` and up at `second` (frames since the run began). The first tap
/// that comes after the hand arrived releases the strip; every tap also swings the pan.
struct Schedule {
    std::vector<std::pair<int, int>> taps;
};

/// How one run of a schedule went.
struct TrialResult {
    bool won = false;
    int frames = 0;           ///< frames simulated
    int victoryFrame = 0;     ///< the frame the victory screen appeared
    bool touchedObject = false;
    double closest = 1e9;     ///< nearest approach of the strip's middle to the object's centre, units
    std::string stateHash;    ///< physics hash when the victory screen appeared
    int levelId = 0;          ///< the level that was played
    /// How far the strip's hinges gave: the worst bend past their limit while the hand held
    /// the strip and in play (degrees), and the widest stretch of neighbouring centres
    /// (share of their spacing at rest).
    double heldOverLimitDeg = 0;
    double playOverLimitDeg = 0;
    double stretch = 0;
};

struct RunSettings {
    std::string bundleDir;
    std::string device = "desktop";  ///< the device profile the levels are played on
    int maxFrames = 900;  ///< give up after this many frames
    /// A player's own level instead of the play order: its slot (0: none) and the slot file's
    /// value, which every game played gets in its (in-memory) data folder.
    int slot = 0;
    nlohmann::json slotFile;
};

/// A game made by the settings and started up: at the play position, or playing the slot's
/// own level through the studio as the executable does for "start slot N".
struct StartedGame {
    std::unique_ptr<game::Game> game;
    std::shared_ptr<studio::Studio> studio;  ///< plays the slot's level; goes before the game
};
StartedGame startGame(const RunSettings& settings, int position, uint64_t seed);

/// The script the game replays: "start <position> seed 1 device <name>" (or "start slot <n>
/// …" for a slot's level, position 0), the taps, and an end frame.
std::string scheduleToScript(int position, const std::string& device, const Schedule& s, int endFrame, int trials,
                             int slot = 0);
/// A fresh game in memory at `position` on the settings' device, English, with that seed.
game::GameOptions gameOptions(const RunSettings& settings, int position, uint64_t seed);
/// Runs one schedule on a fresh game standing at `position`, without drawing.
TrialResult runTrial(const RunSettings& settings, int position, const Schedule& s);
/// Replays a script file in-process, on the device its first line names (else the settings'
/// one); the result says whether it ended in a victory.
TrialResult replayScript(const RunSettings& settings, const std::string& scriptText, std::string& error);

/// The outcome of searching one level.
struct LevelOutcome {
    int position = 0;
    int levelId = 0;
    std::string name;
    std::string status;  ///< "solved", "unsolved" or "waiting for feature …"
    int trials = 0;
    long long frames = 0;
    double seconds = 0;
    double difficulty = -1;  ///< the player model's win rate per strip (−1: not measured)
    int strips = 0;          ///< strips the player model played for it
    int wins = 0;
    bool clearOfLines = false;  ///< its sampling stopped once clear of every line it is judged by
    Schedule schedule;
    TrialResult win;
};

struct SearchSettings {
    RunSettings run;
    int maxTrials = 4000;
    double precision = 0;  ///< the win rate's 95 % half-width to sample to (0: not measured)
    /// Regular levels of the play order: sampling stops early once clear of a level's judged
    /// lines (0: always to the precision).
    int regular = 0;
    uint64_t seed = 1;
};

/// Broad random search, then refinement around the nearest misses; stops at the first win.
LevelOutcome solveLevel(const SearchSettings& settings, int position);

/// A random schedule of one release tap and one or two flips.
Schedule randomSchedule(uint64_t& state);

}  // namespace morvel::solver
