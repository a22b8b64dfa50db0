/*
 * Loads the player's saved files into a SavedState and keeps the frontier and the finished flags
 * up to date during play. The frontier has three forms: lastLevelRel is a level id, lastLevelAbs
 * is a play position, and one encoded slot of the decoy array is what gets saved. setFrontier and
 * encodeFrontier fill the slot from lastLevelRel, and calcLastLevelAbs brings the position in
 * line. After fakeReset, the functions that advance or mark progress skip their file writes, so
 * the saved progress survives.
 */
#include "game/startup/saved_state.h"

#include <algorithm>
#include <climits>

#include "base/log.h"
#include "game/startup/game_service_rules.h"

namespace morvel::game {

const char* const kLeaderboardId = "morvel.finished_levels";

bool isStripVariant(const std::string& name) {
    return std::find(kStripVariants.begin(), kStripVariants.end(), name) != kStripVariants.end();
}

// For 12 the slot holds (12 + kSlotOffset) * kSlotFactor; decodeSlot divides, then subtracts, and
// gets 12 back.
int encodeSlot(int value) { return (value + kSlotOffset) * kSlotFactor; }

// The sum is done in long long and clamped to a million either way, so a damaged slot still fits
// an int. Whether the result is a real level or position is not checked here.
int decodeSlot(long long raw) {
    long long v = raw / kSlotFactor - kSlotOffset;
    return static_cast<int>(std::clamp<long long>(v, -1000000, 1000000));
}


namespace {

/// A decoy array is usable when it is a list of at least slot + 1 integers.
std::optional<std::vector<int>> readDecoy(const platform::Storage& storage, const std::string& name) {
    auto j = storage.readJson(name);
    if (!j) return std::nullopt;
    if (!j->is_array() || j->size() <= static_cast<size_t>(kProgressSlot)) {
        log("_loadJson", name, "is not a progress array, ignored");
        return std::nullopt;
    }
    std::vector<int> values;
    values.reserve(j->size());
    for (const auto& v : *j) {
        if (!v.is_number()) {
            log("_loadJson", name, "holds a non-number, ignored");
            return std::nullopt;
        }
        // Clamped before the cast, because converting a double outside int's range is undefined
        // behaviour.
        values.push_back(static_cast<int>(std::clamp(v.get<double>(), -1e9, 1e9)));
    }
    // A shorter list is padded with zeros and a longer one is cut. The size check above has made
    // sure that the progress slot itself came from the file.
    values.resize(kDecoySize, 0);
    return values;
}

// `isValid` must accept only values that get<T> can convert, as get throws on a wrong type. A
// value that cannot be read gives the fallback silently, an unfit one gives it with a log line.
template <typename T, typename Check>
T readValue(const platform::Storage& storage, const std::string& name, T fallback, Check isValid) {
    auto j = storage.readJson(name, kSavedValueBytes);
    if (!j) return fallback;
    if (!isValid(*j)) {
        log("_loadJson", name, "has an unexpected value, using the default");
        return fallback;
    }
    return j->get<T>();
}

// Entries that are not strings are dropped one by one, so a bad entry does not cost the rest of
// the list.
std::vector<std::string> readStringList(const platform::Storage& storage, const std::string& name) {
    auto j = storage.readJson(name);
    std::vector<std::string> out;
    if (!j) return out;
    if (!j->is_array()) {
        log("_loadJson", name, "is not a list, using the default");
        return out;
    }
    for (const auto& v : *j)
        if (v.is_string()) out.push_back(v.get<std::string>());
    return out;
}

void writeDecoy(const platform::Storage& storage, const Progress& progress) {
    storage.writeJson("qBinNew.json", nlohmann::json(progress.decoy));
}

void writeFinishedFlags(const platform::Storage& storage, const Progress& progress) {
    storage.writeJson("flev.json", nlohmann::json(std::vector<bool>(progress.finishedLevels.begin(), progress.finishedLevels.end())));
}

// Sets the level id and the encoded slot but not lastLevelAbs, so callers run calcLastLevelAbs
// afterwards. The inner max keeps the clamp's bounds in order when the play order is empty.
void setFrontier(const Catalogue& catalogue, Progress& progress, int position) {
    int p = std::clamp(position, 1, std::max(1, catalogue.playOrderLength()));
    progress.lastLevelRel = catalogue.levelIdAt(p);
    if (progress.decoy.size() < static_cast<size_t>(kDecoySize)) progress.decoy.resize(kDecoySize, 0);
    progress.decoy[kProgressSlot] = encodeSlot(progress.lastLevelRel);
}

}  // namespace

void loadSavedState(const platform::Storage& storage, const Catalogue& catalogue, Rng& rng, SavedState& s) {
    // Starting from a default state means that nothing from an earlier load or a fake reset is
    // carried over.
    s = SavedState{};
    auto isVersion = [](const nlohmann::json& j) { return j.is_number() || j.is_string(); };
    if (auto v = storage.readJson("firstAppV.json", kSavedValueBytes)) {
        if (isVersion(*v))
            s.firstAppVersion = *v;
        else
            log("_loadJson", "firstAppV.json", "has an unexpected value, ignored");
    }

    // Old progress: a position in the old play order.
    int oldPosition = 1;
    if (auto old = readDecoy(storage, "qBin.json")) {
        oldPosition = decodeSlot((*old)[kProgressSlot]);
        if (oldPosition < 1 || oldPosition > static_cast<int>(catalogue.levelOrderOld.size())) {
            log("last old position out of range:", oldPosition, "using 1");
            oldPosition = 1;
        }
    }
    log("last old:", oldPosition);

    Progress& progress = s.progress;
    if (auto current = readDecoy(storage, "qBinNew.json")) {
        progress.decoy = std::move(*current);
        if (s.firstAppVersion.is_null()) {
            // Progress without a version file: the player predates it.
            s.firstAppVersion = "2.0";
            storage.writeJson("firstAppV.json", s.firstAppVersion);
            s.isFirstRun = true;
        }
    } else {
        progress.decoy.resize(kDecoySize);
        // The random fill must come before the progress slot is encoded below, or it would
        // overwrite it. The new array stays in memory until a later progress write.
        for (int& v : progress.decoy) v = rng.intIn(0, 2000);
        int id = 0;
        if (oldPosition == 100) {
            id = kFirstBonusLevel;  // the old game was finished: on to the bonus levels
        } else if (!catalogue.levelOrderOld.empty()) {
            // Positions count from 1, so old position 7 takes entry 6. The range check above keeps
            // the index inside the list.
            id = catalogue.levelOrderOld[static_cast<size_t>(oldPosition - 1)];
        } else {
            id = catalogue.levelIdAt(1);
        }
        progress.decoy[kProgressSlot] = encodeSlot(id);
    }
    progress.lastLevelRel = decodeSlot(progress.decoy[kProgressSlot]);
    calcLastLevelAbs(catalogue, progress);
    log("last new:", progress.lastLevelRel, progress.lastLevelAbs);

    if (auto flags = storage.readJson("flev.json")) {
        if (flags->is_array()) {
            // A shorter file leaves the remaining flags at their defaults, extra entries are
            // ignored, and anything but a true counts as not finished.
            for (size_t i = 0; i < flags->size() && i < progress.finishedLevels.size(); ++i)
                progress.finishedLevels[i] = (*flags)[i].is_boolean() && (*flags)[i].get<bool>();
        } else {
            log("_loadJson", "flev.json", "is not a list, using the default");
        }
    }
    auto isInt = [](const nlohmann::json& j) { return j.is_number(); };
    auto isBool = [](const nlohmann::json& j) { return j.is_boolean(); };
    // A count beyond an int (or below zero) is a damaged one; it keeps its nearest end.
    s.morvelCount = static_cast<int>(std::clamp(readValue<double>(storage, "count.json", 0.0, isInt), 0.0, double(INT_MAX)));
    s.useGPGS = readValue<bool>(storage, "useGPGS.json", true, isBool);
    s.soundOn = readValue<bool>(storage, "soundOn.json", true, isBool);
    s.vibraOn = readValue<bool>(storage, "vibraOn.json", true, isBool);
    // The range is checked on the double, before the cast: 1.7 passes and becomes 1, while 3 fails
    // and gives the default 0.
    s.darkModeMode = static_cast<int>(readValue<double>(storage, "darkModeMode.json", 0.0, [](const nlohmann::json& j) {
        return j.is_number() && j.get<double>() >= 0 && j.get<double>() <= 2;
    }));
    s.skinColor = static_cast<int>(readValue<double>(storage, "skinColor.json", 2.0, [](const nlohmann::json& j) {
        return j.is_number() && j.get<double>() >= 1 && j.get<double>() <= 5;
    }));
    s.handAccessoires = readStringList(storage, "handAccessoires.json");
    s.unlockedHandAccessoires = readStringList(storage, "unlockedHandAccessoires.json");
    s.morvelMod = readValue<std::string>(storage, "morvelMod.json", "morvel",
                                         [](const nlohmann::json& j) { return j.is_string() && isStripVariant(j.get<std::string>()); });
    s.didResetFile = readValue<bool>(storage, "didReset.json", false, isBool);
    s.controlsLearned = readValue<bool>(storage, "controlsLearned.json", false, isBool);

    // Still null only when no usable version was read and no current progress was found, so this
    // start counts as the first run.
    if (s.firstAppVersion.is_null()) {
        s.firstAppVersion = kAppVersion;
        storage.writeJson("firstAppV.json", s.firstAppVersion);
        s.isFirstRun = true;
    }
    log("firstAppVersion", s.firstAppVersion.dump());
}

void advanceFrontierOnVictory(const ProgressContext& ctx, SavedState& s, int currentLevelIndex) {
    // Winning position 4 opens 5. After the last position setFrontier clamps the step back to the
    // end, and replaying an earlier level returns on the next line, so the frontier does not move
    // back.
    int p = currentLevelIndex + 1;
    if (p <= s.progress.lastLevelAbs) return;
    setFrontier(ctx.catalogue, s.progress, p);
    if (s.didFakeReset)
        log("WARNING: Nicht speichern bei Fake Reset #1");
    else
        writeDecoy(ctx.storage, s.progress);
    calcLastLevelAbs(ctx.catalogue, s.progress);
}

// Unlike a victory, this moves the frontier only up to the current position itself, and after a
// fake reset it leaves memory unchanged too.
void advanceFrontierOnTitleCard(const ProgressContext& ctx, SavedState& s, int currentLevelIndex) {
    int p = currentLevelIndex;
    if (p <= s.progress.lastLevelAbs) return;
    if (s.didFakeReset) {
        log("WARNING: Nicht speichern bei Fake Reset #3");
        return;
    }
    setFrontier(ctx.catalogue, s.progress, p);
    writeDecoy(ctx.storage, s.progress);
    calcLastLevelAbs(ctx.catalogue, s.progress);
}

// Moves the frontier in memory only. The decoy slot keeps its old value, so it has to be encoded
// before this frontier can be written.
void advanceFrontierInPicker(const Catalogue& catalogue, SavedState& s, int currentLevelIndex) {
    if (currentLevelIndex <= s.progress.lastLevelAbs) return;
    int p = std::clamp(currentLevelIndex, 1, std::max(1, catalogue.playOrderLength()));
    s.progress.lastLevelRel = catalogue.levelIdAt(p);
    calcLastLevelAbs(catalogue, s.progress);
}

void markFinished(const ProgressContext& ctx, SavedState& s, int currentLevelIndex) {
    int id = ctx.catalogue.levelIdAt(currentLevelIndex);
    // Flags are indexed by level id − 1, not by play position, and an id outside the range has no
    // flag. The flag is set before uploadHighScore, so that the score can include this win.
    if (id >= 1 && id <= kFinishedFlags) s.progress.finishedLevels[static_cast<size_t>(id - 1)] = true;
    if (s.didFakeReset) {
        log("WARNING: Nicht speichern bei Fake Reset #2");
        return;
    }
    writeFinishedFlags(ctx.storage, s.progress);
    uploadHighScore(ctx, s);
}

// Writes the decoy array as it stands: after a change to lastLevelRel alone, encodeFrontier must
// run first.
void writeProgressFiles(const platform::Storage& storage, const Progress& progress) {
    writeFinishedFlags(storage, progress);
    writeDecoy(storage, progress);
}

void encodeFrontier(Progress& progress) {
    if (progress.decoy.size() < static_cast<size_t>(kDecoySize)) progress.decoy.resize(kDecoySize, 0);
    progress.decoy[kProgressSlot] = encodeSlot(progress.lastLevelRel);
}

// Resets progress in memory and writes only "didReset.json". The saved flags and frontier stay in
// storage, so the next loadSavedState reads them back, with didResetFile now true.
int fakeReset(const ProgressContext& ctx, SavedState& s) {
    s.progress.finishedLevels.fill(false);
    s.progress.lastLevelAbs = 1;
    s.didFakeReset = true;
    s.didResetFile = true;
    ctx.storage.writeJson("didReset.json", true);
    return 1;
}

void learnControls(const platform::Storage& storage, SavedState& s) {
    // Returning early means the file is written once, not on each call.
    if (s.controlsLearned) return;
    s.controlsLearned = true;
    storage.writeJson("controlsLearned.json", true);
}

void saveMorvelCount(const platform::Storage& storage, const SavedState& s) {
    storage.writeJson("count.json", s.morvelCount);
}

}  // namespace morvel::game
