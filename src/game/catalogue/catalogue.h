#pragma once
#include <map>
#include <string>
#include <vector>

#include "game/catalogue/level_record.h"

namespace morvel::game {

/// Level ids the game names.
constexpr int kBillLevel = 103;
constexpr int kVeganLevel = 303;
constexpr int kSocialMediaLevel = 104;
constexpr int kFirstBonusLevel = 105;
constexpr int kOwnNumberLevel = 266;  ///< its name and welcome say its own position
constexpr int kBuzzerLevel = 314;
constexpr int kReviewPromptPosition = 15;

/// The level catalogue and the play orders, built once at start-up and read-only after the
/// patches.
struct Catalogue {
    /// baseData[id - 1] is the record of level id; unused ids hold a record with exists = false.
    std::vector<LevelRecord> baseData;
    /// Play order (positions 1 … n are levelOrder[0 … n-1]): regular levels, then every bonus
    /// level in catalogue order, then the bill level.
    std::vector<int> levelOrder;
    /// The earlier version's play order (100 ids ending with the bill), read only to migrate.
    std::vector<int> levelOrderOld;
    int lastNormalLevel = 0;
    int billLevel = kBillLevel;
    int veganLevel = kVeganLevel;
    /// What the records' expressions and "{today…}" were filled from; a translated text is
    /// filled from it too.
    RecordEnvironment env;

    int playOrderLength() const { return static_cast<int>(levelOrder.size()); }
    /// Level id at a 1-based position, 0 when out of range.
    int levelIdAt(int position) const;
    /// First 1-based position of a level id, 0 when the play order lacks it.
    int positionOf(int levelId) const;
    /// The record of a level id, nullptr for ids outside the catalogue or unused.
    const LevelRecord* record(int levelId) const;
    LevelRecord* record(int levelId);
};

struct CatalogueOptions {
    bool android = false;
    RecordEnvironment env;
};

/// Reads dataDir/catalogue/levels.json and play_order.json and builds the catalogue: records,
/// the play orders, the bonus levels and the bill appended, the Android 18 → 35 swap.
/// Logs and returns false when the files are missing or damaged (the catalogue is then empty).
bool loadCatalogue(const std::string& dataDir, const CatalogueOptions& options, Catalogue& out);

/// Builds from already parsed JSON (tests use small catalogues).
bool buildCatalogue(const nlohmann::json& levels, const nlohmann::json& playOrder, const CatalogueOptions& options,
                    Catalogue& out);

/// Replaces every "#" in s by the decimal number n.
std::string replaceHash(const std::string& s, int n);

}  // namespace morvel::game
