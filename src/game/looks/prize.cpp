/*
 * Turns the maker's prize data into one device's offer and decides when a toilet-paper sheet turns
 * the app icon gold. readPrizeData works from its arguments alone, starting from safe defaults
 * that matching rows and the platform switch override. checkGoldIcon instead reads progress and
 * gift code from the GameContext, and its goldIcon flag remembers that the turn has happened.
 */
#include "game/looks/prize.h"

#include "game/looks/app_icon.h"

#include "base/log.h"
#include "game/context/game_context.h"
#include "game/startup/game_service_rules.h"
#include "game/startup/gift_code.h"
#include "game/looks/words_of_wisdom.h"

namespace morvel::game {

namespace {

using nlohmann::json;

// A row: at least five strings; the sixth, when there, a string too.
bool isRow(const json& row) {
    if (!row.is_array() || row.size() < 5) return false;
    // Cells after the sixth are not read, so their type does not matter; a non-string among the
    // first six would make get<std::string>() throw.
    for (size_t i = 0; i < row.size() && i < 6; ++i)
        if (!row[i].is_string()) return false;
    return true;
}

}  // namespace

std::string prizeDataPath(const json& firstAppVersion) {
    return firstAppVersion == "2.0" ? "/morvelPrizeData" : "/morvelPrizeDataB";
}

std::optional<PrizeOffer> readPrizeData(const std::string& body, bool android, const std::string& systemLanguage,
                                        const std::string& defaultLink) {
    if (body.size() > kMaxMakerFileBytes) {
        log("no prizeData response: too large,", body.size(), "bytes");
        return std::nullopt;
    }
    const json j = json::parse(body, nullptr, false);
    // The same index picks the platform's row list and its switch: for Android, slot 1 means j[1]
    // and j[2][0][1].
    const size_t slot = android ? 1 : 0;
    if (j.is_discarded() || !j.is_array() || j.size() <= slot || !j[slot].is_array()) {
        log("no prizeData response");
        return std::nullopt;
    }
    PrizeOffer offer;
    offer.link = defaultLink;
    const json& rows = j[slot];
    bool first = true;
    for (const json& row : rows) {
        if (!isRow(row)) {
            log("prize data: a row that is not [language, three lines, link] passed over:", row.dump().substr(0, 80));
            continue;
        }
        // Only the lines fall back to the first well-formed row; the link stays defaultLink unless
        // a language matches.
        if (first) {
            for (size_t i = 0; i < 3; ++i) offer.lines[i] = row[i + 1].get<std::string>();
            first = false;
        }
        const std::string lang = row[0].get<std::string>();
        if (lang == systemLanguage || (lang == "zh" && systemLanguage == "cn")) {
            for (size_t i = 0; i < 3; ++i) offer.lines[i] = row[i + 1].get<std::string>();
            offer.link = row[4].get<std::string>();
            if (row.size() > 5) offer.studioMessage = row[5].get<std::string>();
            break;
        }
    }
    // Each level is checked before it is indexed, since operator[] on a const json does not check
    // bounds.
    if (j.size() > 2 && j[2].is_array() && !j[2].empty() && j[2][0].is_array() && j[2][0].size() > slot &&
        j[2][0][slot].is_boolean())
        offer.enabled = j[2][0][slot].get<bool>();
    else
        log("prize data: no switch for this platform, the prize stays off");
    return offer;
}

bool checkGoldIcon(GameContext& ctx, const std::string& sheetCode) {
    if (!everyLevelFinished(ctx.catalogue, ctx.saved.progress)) return false;
    // A sheet without a code never matches, whatever the stored gift code unwinds to.
    if (sheetCode.empty() || sheetCode != unwindGiftCode(ctx.storedGiftCode)) return false;
    log("THAT'S ME!");
    const bool turned = !ctx.goldIcon;
    ctx.goldIcon = true;
    if (turned) setAppIcon(ctx, kGoldIcon);
    return turned;
}

std::string prizeText(const std::string& prizePage, const std::string& shownGiftCode) {
    std::string text = "Congratulations, you made it!\nPlease visit " + prizePage +
                       "/morvelcode\nto recieve your gift. (Code: +####)";
    text.replace(text.find("####"), 4, shownGiftCode);
    return text;
}

}  // namespace morvel::game
