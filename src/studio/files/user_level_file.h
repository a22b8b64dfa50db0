#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "game/catalogue/level_record.h"
#include "platform/storage.h"

namespace morvel::studio {

/// Slots 1 … 100 hold the player's own levels; 101 holds the level of the day.
constexpr int kFirstOwnSlot = 1;
constexpr int kLastOwnSlot = 100;
constexpr int kDailySlot = 101;
/// The largest slot file read; twenty traced outlines fit many times over.
constexpr size_t kSlotFileBytes = 1024 * 1024;

/// The nine elements of a slot file, "studioData_<n>.json".
struct UserLevelFile {
    std::string name = "Level Name";  ///< "-" breaks a line, "–" is a hyphen of the name
    nlohmann::json shape;             ///< 20 flat outlines x1, y1, x2, y2 … in a 1000-unit square
    double x = 300, y = 0, size = 300, scale = 0.85;
    double friction = 0.9;            ///< 0.9 normal, 0.05 slippery
    bool played = false;              ///< won in a test run since the last other save
    bool inForeground = false;        ///< the background layer is drawn in front of the object

    UserLevelFile();
    nlohmann::json toJson() const;
};

/// The outline that fills an unused place of the shape list, far above the picture.
nlohmann::json placeholderOutline();

/// The file's value as a slot file; nothing, with `why` filled, when it is not one (not an
/// array, a wrong type, an outline that is no polygon, numbers out of any sane range).
std::optional<UserLevelFile> parseUserLevelFile(const nlohmann::json& value, std::string& why);

/// What a save changes; absent fields keep the file's value (the played flag excepted: a save
/// without `isPlayed` true clears it).
struct LevelUpdate {
    std::optional<std::string> name;
    std::optional<nlohmann::json> shape;
    std::optional<double> x, y, size, scale;
    std::optional<bool> isSlippery, isPlayed, inForeground;
    /// The update as the log shows it.
    nlohmann::json toJson() const;
};

/// The file names of slot n.
std::string slotFileName(int slot);
/// The pictures of a slot, in the order a delete removes them (before the slot file).
std::vector<std::string> slotPictureNames(int slot);

/// Reads slot n; nothing when the file is absent or damaged (`damaged` says which, and a
/// damaged file is logged).
std::optional<UserLevelFile> readSlot(const platform::Storage& storage, int slot, bool* damaged = nullptr);

/// Writes the update into slot n, whole and atomically, and returns the new file; a slot
/// without a readable file starts from a new one. Nothing when the write failed (logged).
std::optional<UserLevelFile> saveJson(const platform::Storage& storage, int slot, const LevelUpdate& update);

/// Removes the slot's pictures and its file; missing ones are passed over.
void deleteLevel(const platform::Storage& storage, int slot);

/// The Morcoin count ("cBin.json"): 0 when absent; a file that holds no whole count from 0
/// up is logged and counts 0, and is left as it is.
int readMorcoins(const platform::Storage& storage);

/// The level record the play scene loads for a slot file: the name line, "image" (behind
/// unless in front), "shape20", "friction" and "eyes".
game::LevelRecord userLevelRecord(const UserLevelFile& file);

}  // namespace morvel::studio
