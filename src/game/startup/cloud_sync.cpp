/*
 * Reconciles the finished flags, the frontier and the bought accessories in memory with the copies
 * under the cloud's keys. updateCloud reads and compares first, merges into the device only with
 * `force`, then writes the resulting state to the cloud and last of all saves the progress files
 * if something was taken over. Cloud text that is empty or unreadable becomes a null JSON value,
 * which the type checks then treat as nothing to merge.
 */
#include "game/startup/cloud_sync.h"

#include <algorithm>
#include <map>

#include "base/log.h"

namespace morvel::game {

namespace {

using nlohmann::json;

json parseValue(const platform::CloudStore& cloud, const char* key) {
    const std::string text = cloud.get(key);
    if (text.empty()) return json();
    // The third argument turns exceptions off, so bad text comes back as a discarded value and
    // ends as null, like an empty one.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        log("cloud:", key, "is not readable, ignored");
        return json();
    }
    return j;
}

std::vector<std::string> nameList(const json& j) {
    std::vector<std::string> names;
    if (!j.is_array()) return names;
    for (const json& v : j)
        if (v.is_string()) names.push_back(v.get<std::string>());
    return names;
}

void appendMissing(std::vector<std::string>& to, const std::vector<std::string>& from) {
    for (const auto& name : from)
        if (std::find(to.begin(), to.end(), name) == to.end()) to.push_back(name);
}

}  // namespace

CloudSyncResult updateCloud(const ProgressContext& ctx, platform::CloudStore& cloud, SavedState& s, bool force) {
    CloudSyncResult result;
    log("update iCloud");
    if (!cloud.available()) {
        log("iCloud disabled");
        result.disabled = true;
        return result;
    }
    cloud.refresh();
    Progress& progress = s.progress;

    const json letters = parseValue(cloud, kCloudFinishedKey);
    if (letters.is_null()) log("received no saveDataText");
    if (letters.is_array()) {
        // Index i stands for level id i + 1. The loop ends with the shorter list, so a longer
        // cloud list cannot reach past the flags.
        for (size_t i = 0; i < letters.size() && i < progress.finishedLevels.size(); ++i) {
            if (letters[i] != "u" || progress.finishedLevels[i]) continue;
            // Returning here, before setMany, keeps the cloud's lead: the write below would
            // replace its "u" with this device's "l".
            if (!force) {
                log("cloud: level", i + 1, "is finished there, not here: offering the import");
                result.offerImport = true;
                return result;
            }
            progress.finishedLevels[i] = true;
            result.changed = true;
        }
    }

    const json frontier = parseValue(cloud, kCloudFrontierKey);
    if (frontier.is_null()) log("received no saveLastLevel");
    if (frontier.is_number() && frontier.get<double>() > progress.lastLevelAbs) {
        if (!force) {
            log("cloud: the frontier is further there:", frontier.dump(), "offering the import");
            result.offerImport = true;
            return result;
        }
        const double p = frontier.get<double>();
        if (p >= 1 && p <= ctx.catalogue.playOrderLength()) {
            // The cloud holds a play position but lastLevelRel holds a level id, so the position
            // is translated first.
            progress.lastLevelRel = ctx.catalogue.levelIdAt(static_cast<int>(p));
            calcLastLevelAbs(ctx.catalogue, progress);
        }
        result.changed = true;
    }

    const std::vector<std::string> cloudBought = nameList(parseValue(cloud, kCloudAccessoriesKey));
    if (force) {
        const size_t before = s.unlockedHandAccessoires.size();
        appendMissing(s.unlockedHandAccessoires, cloudBought);
        if (s.unlockedHandAccessoires.size() != before) {
            ctx.storage.writeJson("unlockedHandAccessoires.json", s.unlockedHandAccessoires);
            result.changed = true;
        }
    }

    json out = json::array();
    for (bool done : progress.finishedLevels) out.push_back(done ? "u" : "l");
    // The union is built in a copy, so without `force` the device's own list stays as it was.
    std::vector<std::string> bought = s.unlockedHandAccessoires;
    appendMissing(bought, cloudBought);  // what another machine bought stays in the cloud
    cloud.setMany({{kCloudFinishedKey, out.dump()},
                   {kCloudFrontierKey, std::to_string(progress.lastLevelAbs)},
                   {kCloudAccessoriesKey, json(bought).dump()}});

    if (result.changed) {
        log("changed anything");
        // The merge changes lastLevelRel but not the decoy array, so the slot must be encoded
        // before writeProgressFiles writes that array out.
        encodeFrontier(progress);
        if (s.didFakeReset) {
            log("WARNING: Nicht speichern bei Fake Reset (cloud)");
        } else {
            writeProgressFiles(ctx.storage, progress);
            result.wroteFiles = true;
        }
    }
    return result;
}

}  // namespace morvel::game
