#pragma once
#include <array>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/rng.h"
#include "game/catalogue/catalogue.h"
#include "game/catalogue/level_navigation.h"
#include "platform/game_service.h"
#include "platform/storage.h"

namespace morvel::game {

/// Where the frontier hides in the decoy array of "qBinNew.json" (and the old "qBin.json"):
/// slot kProgressSlot holds (value + kSlotOffset) × kSlotFactor. The factor and offset keep
/// every encoded id inside the 0 … 2000 range of the decoy numbers around it.
constexpr int kProgressSlot = 427;
constexpr int kSlotOffset = 13;
constexpr int kSlotFactor = 5;
constexpr int kDecoySize = 1000;
/// The version a first run records.
constexpr double kAppVersion = 2.22;

/// The largest file a single saved value (a number, a flag, a name) is read from; the
/// lists (decoys, flags, accessories) take storage's default.
constexpr size_t kSavedValueBytes = 4 * 1024;

/// The strip variants the shop sells, by id; "morvelMod.json" holds one of them.
constexpr std::array<const char*, 12> kStripVariants = {"morvel",  "vegan",   "old",    "pancake", "sausage", "rick",
                                                        "uranium", "rainbow", "marker", "money",   "anchovy", "arm"};
bool isStripVariant(const std::string& name);

int encodeSlot(int value);
/// The value hidden in a raw slot number.
int decodeSlot(long long raw);

/// Every saved value of the main game, with its default.
struct SavedState {
    Progress progress;
    int morvelCount = 0;  ///< strips handed out, 0 … INT_MAX
    nlohmann::json firstAppVersion;  ///< null (absent), the string "2.0" or the number 2.22
    bool useGPGS = true;
    bool soundOn = true;
    bool vibraOn = true;
    int darkModeMode = 0;
    int skinColor = 2;
    std::vector<std::string> handAccessoires;
    std::vector<std::string> unlockedHandAccessoires;
    std::string morvelMod = "morvel";
    bool didResetFile = false;  ///< "didReset.json" holds true
    bool controlsLearned = false;  ///< "controlsLearned.json" holds true: a level was won once

    bool isFirstRun = false;    ///< this run wrote "firstAppV.json"
    bool didFakeReset = false;  ///< the fake reset was used since this launch (never read from disk)
};

/// The services progress saving touches.
struct ProgressContext {
    const platform::Storage& storage;
    const Catalogue& catalogue;
    platform::GameService& gameService;
    /// Runs after every leaderboard upload (the prize's recount); may be empty.
    std::function<void()> afterUpload = {};
};

/// Leaderboard the finished-levels count goes to (a build setting on the phones).
extern const char* const kLeaderboardId;

/// Loads every saved file in start-up order with its default, migrating "qBin.json".
void loadSavedState(const platform::Storage& storage, const Catalogue& catalogue, Rng& rng, SavedState& out);

/// The frontier after a catalogue level at currentLevelIndex was won. A victory calls
/// markFinished first: cut off between the two saves, the won level is flagged and the
/// frontier still on it, which the start rule treats as finished.
void advanceFrontierOnVictory(const ProgressContext& ctx, SavedState& state, int currentLevelIndex);
/// The frontier when a title card is first touched at currentLevelIndex.
void advanceFrontierOnTitleCard(const ProgressContext& ctx, SavedState& state, int currentLevelIndex);
/// The frontier when the level picker opens or steps (memory only).
void advanceFrontierInPicker(const Catalogue& catalogue, SavedState& state, int currentLevelIndex);
/// The level at currentLevelIndex is finished: flag, "flev.json", leaderboard.
void markFinished(const ProgressContext& ctx, SavedState& state, int currentLevelIndex);
/// Forgets progress in memory for the rest of the run; returns the position to load (1).
int fakeReset(const ProgressContext& ctx, SavedState& state);

/// Writes the finished flags ("flev.json") and the decoys with the frontier ("qBinNew.json").
void writeProgressFiles(const platform::Storage& storage, const Progress& progress);
/// Puts the frontier's level id into the decoys' progress slot.
void encodeFrontier(Progress& progress);
/// The first win: the cards stop teaching the controls, for good ("controlsLearned.json").
void learnControls(const platform::Storage& storage, SavedState& state);

/// Writes "count.json" with the strips handed out so far.
void saveMorvelCount(const platform::Storage& storage, const SavedState& state);

}  // namespace morvel::game
