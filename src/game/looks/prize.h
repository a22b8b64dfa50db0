#pragma once
#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace morvel::game {

struct GameContext;

/// What the maker's prize data says for this device.
struct PrizeOffer {
    std::array<std::string, 3> lines;  ///< the pause menu's prize band, top to bottom
    std::string link;                  ///< where a tap on the lines goes
    std::string studioMessage;         ///< shown under the studio's list; empty: none
    bool enabled = false;              ///< the gift of finishing every level is on
};

/// The path of the prize data on the maker's server: players from the first version ask
/// for the first file, everyone else for the second.
std::string prizeDataPath(const nlohmann::json& firstAppVersion);

/// Reads the prize data: [iOS rows, Android rows, [[on iOS, on Android]]], each row
/// [language, line 1, line 2, line 3, link, optional studio message]. The platform's first
/// row gives the lines; the first row of the device's language (a "cn" device takes "zh")
/// gives lines, link and message. Rows of the wrong shape are passed over with a log line;
/// nullopt (logged "no prizeData response") when the body is no JSON, lacks the
/// platform's row list or is larger than `kMaxMakerFileBytes`.
std::optional<PrizeOffer> readPrizeData(const std::string& body, bool android, const std::string& systemLanguage,
                                        const std::string& defaultLink);

/// The toilet roll's check when a sheet comes into view: with every level finished and the
/// sheet's code the player's own gift code, the app's icon turns gold (`ctx.goldIcon`; a
/// desktop's window icon follows it). True when this sheet turned it.
bool checkGoldIcon(GameContext& ctx, const std::string& sheetCode);

/// The pause menu's congratulation with the gift code in place of "####".
std::string prizeText(const std::string& prizePage, const std::string& shownGiftCode);

}  // namespace morvel::game
