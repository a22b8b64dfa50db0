/*
 * Turns the two catalogue JSON files into a record table and play orders, and answers lookups
 * between level ids and play positions. loadCatalogue reads and parses the texts, then hands them
 * to buildCatalogue, which fills baseData first because the bonus levels are picked from it and
 * appended to the order afterwards. Ids and positions count from 1 while the vectors start at 0,
 * so the lookups shift by one and answer a miss with 0 or nullptr.
 */
#include "game/catalogue/catalogue.h"

#include <algorithm>

#include "base/log.h"
#include "platform/storage.h"

namespace morvel::game {

int Catalogue::levelIdAt(int position) const {
    if (position < 1 || position > playOrderLength()) return 0;
    return levelOrder[static_cast<size_t>(position - 1)];
}

int Catalogue::positionOf(int levelId) const {
    auto it = std::find(levelOrder.begin(), levelOrder.end(), levelId);
    return it == levelOrder.end() ? 0 : static_cast<int>(it - levelOrder.begin()) + 1;
}

const LevelRecord* Catalogue::record(int levelId) const {
    if (levelId < 1 || levelId > static_cast<int>(baseData.size())) return nullptr;
    const LevelRecord& r = baseData[static_cast<size_t>(levelId - 1)];
    return r.exists ? &r : nullptr;
}

LevelRecord* Catalogue::record(int levelId) {
    // Reuses the range and exists checks of the const lookup. Casting const away is allowed here
    // because this overload runs on a non-const catalogue.
    return const_cast<LevelRecord*>(static_cast<const Catalogue*>(this)->record(levelId));
}

std::string replaceHash(const std::string& s, int n) {
    std::string out;
    std::string num = std::to_string(n);
    // The digits go into a separate string and are not scanned again: "# of #" with n = 12 gives
    // "12 of 12".
    for (char c : s) {
        if (c == '#')
            out += num;
        else
            out += c;
    }
    return out;
}

namespace {
std::vector<int> readOrder(const nlohmann::json& j, const char* key) {
    std::vector<int> order;
    // The contains() test has to come first, since operator[] on a const json must not be given a
    // missing key. Entries that are not integers are dropped, which moves the later ids one
    // position forward.
    if (!j.contains(key) || !j[key].is_array()) return order;
    for (const auto& v : j[key])
        if (v.is_number_integer()) order.push_back(v.get<int>());
    return order;
}
}  // namespace

bool buildCatalogue(const nlohmann::json& levels, const nlohmann::json& playOrder, const CatalogueOptions& options,
                    Catalogue& out) {
    out = Catalogue{};
    out.env = options.env;
    if (!levels.is_object() || !levels.contains("levels") || !levels["levels"].is_array()) {
        log("catalogue: levels.json has no level list");
        return false;
    }
    // 1. baseData, indexed by level id.
    int maxId = 0;
    for (const auto& entry : levels["levels"])
        if (entry.is_object() && entry.contains("id") && entry["id"].is_number_integer())
            maxId = std::max(maxId, entry["id"].get<int>());
    // Finished flags exist for ids up to 1000 only (kFinishedFlags). The cap also keeps one stray
    // huge id from blowing up the table sized by maxId.
    if (maxId > 1000) {
        log("catalogue: level id", maxId, "beyond 1000, ignoring the higher ones");
        maxId = 1000;
    }
    out.baseData.resize(static_cast<size_t>(maxId));
    for (int id = 1; id <= maxId; ++id) out.baseData[static_cast<size_t>(id - 1)].id = id;
    for (const auto& entry : levels["levels"]) {
        if (!entry.is_object() || !entry.contains("id") || !entry["id"].is_number_integer()) continue;
        int id = entry["id"].get<int>();
        if (id < 1 || id > maxId) continue;
        auto rec = parseLevelRecord(entry.value("record", nlohmann::json()), options.env,
                                    "level " + std::to_string(id));
        // A rejected record leaves the slot as it was: the unused placeholder, or an earlier valid
        // definition of the same id.
        if (!rec) continue;
        rec->id = id;
        if (out.baseData[static_cast<size_t>(id - 1)].exists) log("catalogue: level", id, "defined twice, last wins");
        out.baseData[static_cast<size_t>(id - 1)] = std::move(*rec);
    }
    // 2. The play orders, as written.
    out.levelOrder = readOrder(playOrder, "levelOrder");
    out.levelOrderOld = readOrder(playOrder, "levelOrderOld");
    // Has to be taken before the appends below. With 100 ids in the file and 4 bonus records this
    // stays 100, the bonus levels get positions 101 to 104 and the bill 105.
    out.lastNormalLevel = out.playOrderLength();
    // 3. Every bonus record, in catalogue order; 4. the bill last.
    for (const auto& r : out.baseData)
        if (r.exists && r.isBonus) out.levelOrder.push_back(r.id);
    out.levelOrder.push_back(kBillLevel);
    // 5. Android plays level 35 where iOS plays 18.
    if (options.android) {
        std::replace(out.levelOrder.begin(), out.levelOrder.end(), 18, 35);
        std::replace(out.levelOrderOld.begin(), out.levelOrderOld.end(), 18, 35);
    }
    out.billLevel = kBillLevel;
    out.veganLevel = kVeganLevel;
    return true;
}

bool loadCatalogue(const std::string& dataDir, const CatalogueOptions& options, Catalogue& out) {
    auto levelsText = platform::Storage::readFile(dataDir + "/catalogue/levels.json");
    auto orderText = platform::Storage::readFile(dataDir + "/catalogue/play_order.json");
    if (!levelsText || !orderText) {
        log("catalogue: files missing in", dataDir + "/catalogue");
        out = Catalogue{};
        return false;
    }
    // With exceptions switched off, broken JSON comes back as a discarded value, which the check
    // below turns into a false return.
    auto levels = nlohmann::json::parse(*levelsText, nullptr, false);
    auto order = nlohmann::json::parse(*orderText, nullptr, false);
    if (levels.is_discarded() || order.is_discarded()) {
        log("catalogue: damaged catalogue files in", dataDir + "/catalogue");
        out = Catalogue{};
        return false;
    }
    return buildCatalogue(levels, order, options, out);
}

}  // namespace morvel::game
