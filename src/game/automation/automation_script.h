#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace morvel::game {

/// One scripted event of a headless run.
struct ScriptEvent {
    enum class Kind { Down, Move, Up, Key, Alert, Fling, Shop, Wheel, Drop, Network, Screenshot, Dump, End } kind = Kind::Down;
    int frame = 1;        ///< frames count from 1; the event happens before that frame's update
    double x = 0, y = 0;  ///< content units of the virtual screen; a fling's place in stage units
    double vx = 0, vy = 0;  ///< a fling's velocity, stage units per second
    double notches = 0;     ///< a mouse wheel's turn, positive toward the user
    std::string text;     ///< key name, output path, a dropped file, or what the shop changes: variant, skin, wear, remove
    std::string value;    ///< the shop's choice: a variant, a tone or an accessory
    int number = 0;       ///< alert button (1-based); a skin tone; the most seconds a network wait takes
};

/// The highest slot a script can start: the level of the day's.
inline constexpr int kLastSlot = 101;

/// How long a "network" event waits for the web's answers unless it says.
inline constexpr int kNetworkWaitSeconds = 15;

/// A parsed script, sorted by frame (events of one frame keep their file order).
struct Script {
    std::vector<ScriptEvent> events;
    /// "start <position> [seed <n>] [device <name>]" on the first line: a fresh game standing
    /// at that play position (0 = where the saved progress says).
    int startPosition = 0;
    /// "start slot <n> [seed <n>] [device <name>]": a fresh game that plays the player's own
    /// level in slot n (1 … 101) of the data folder instead (0: none).
    int startSlot = 0;
    /// "start slot <n> test …": the slot is played as the editor's test run (its win or a
    /// broken strip reopens the editor on it) instead of as from the studio's list.
    bool startSlotTestRun = false;
    std::optional<uint64_t> seed;
    /// The device profile the script was made on (empty: the one the run was given).
    std::string device;
    /// The run's last frame: the first "end" line's, or else the last event's. Events after
    /// an "end" line are never played.
    int lastFrame() const;
};

/// Parses the script text: one event a line, "#" starts a comment. Returns false and an
/// error naming the line on the first malformed line.
bool parseScript(const std::string& text, Script& out, std::string& error);

}  // namespace morvel::game
