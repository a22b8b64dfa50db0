/*
 * Keeps a player profile and a key-value store, each in a JSON file of its own. Both load their
 * file into maps when constructed, answer queries from those maps and write the whole file again
 * after a change. The two helpers below carry the shared file rules: an empty path means no file,
 * and a failed read or write is logged, not passed on to the caller.
 */
#include "platform/desktop/desktop_game_service.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>

#include "base/log.h"
#include "platform/storage.h"

namespace morvel::platform {

namespace {

// Returns an object in every case, so callers can look up keys without checking the outcome. A
// missing file is normal and silent; one that cannot be read or parsed, or holds something other
// than an object, is logged first.
nlohmann::json readObject(const std::string& path, const char* what) {
    std::error_code ec;
    if (path.empty() || !std::filesystem::exists(path, ec)) return nlohmann::json::object();
    auto bytes = Storage::readFile(path);
    // Parsing without exceptions gives a discarded value on bad text, which then fails the object
    // test just as the null of an unreadable file does.
    nlohmann::json j = bytes ? nlohmann::json::parse(*bytes, nullptr, false) : nlohmann::json();
    if (!j.is_object()) {
        log(what, "damaged file read as empty", path);
        return nlohmann::json::object();
    }
    return j;
}

void writeObject(const std::string& path, const nlohmann::json& j, const char* what) {
    if (path.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // Invalid UTF-8 in a name or value is replaced in the output; the default handler would throw
    // from `dump` instead.
    if (!Storage::writeFileAtomic(path, j.dump(1, ' ', false, nlohmann::json::error_handler_t::replace)))
        log(what, "cannot write", path);
}

}  // namespace

DesktopGameService::DesktopGameService(std::string profilePath) : path_(std::move(profilePath)) {
    const char* user = std::getenv("USER");
    player_ = user && *user ? user : "player";
    // The profile is read after $USER so that a name in it wins. Each field is checked for its
    // type, and an entry of the wrong type is skipped without losing the others.
    nlohmann::json j = readObject(path_, "game service:");
    if (j.contains("player") && j["player"].is_string() && !j["player"].get<std::string>().empty())
        player_ = j["player"].get<std::string>();
    if (j.contains("best") && j["best"].is_object())
        for (const auto& [id, v] : j["best"].items())
            if (v.is_number_integer()) best_[id] = v.get<long>();
    if (j.contains("achievements") && j["achievements"].is_array())
        for (const auto& v : j["achievements"])
            if (v.is_string()) achievements_[v.get<std::string>()] = true;
}

void DesktopGameService::save() const {
    nlohmann::json j = {{"player", player_}, {"best", best_}, {"achievements", nlohmann::json::array()}};
    // Only the ids are stored: an achievement is in the map only once unlocked, so its presence
    // says everything.
    for (const auto& [id, on] : achievements_) j["achievements"].push_back(id);
    writeObject(path_, j, "game service:");
}

void DesktopGameService::signIn() { log("game service: signed in as", player_); }

void DesktopGameService::submitScore(const std::string& leaderboardId, long value) {
    record_.lastLeaderboard = leaderboardId;
    record_.lastScore = value;
    ++record_.scoresSubmitted;
    log("game service: score", value, "on", leaderboardId);
    // The record above counts every submission, but the file is written only for a new best: with
    // 100 stored, 90 or 100 ends here and 120 replaces it.
    auto it = best_.find(leaderboardId);
    if (it != best_.end() && it->second >= value) return;
    best_[leaderboardId] = value;
    save();
}

void DesktopGameService::unlockAchievement(const std::string& achievementId) {
    record_.lastAchievement = achievementId;
    log("game service: achievement", achievementId);
    // A repeated unlock is still recorded and logged, but does not write the file again.
    if (achievements_.count(achievementId)) return;
    achievements_[achievementId] = true;
    save();
}

void DesktopGameService::showLeaderboard(const std::string& leaderboardId) {
    record_.lastLeaderboard = leaderboardId;
    ++record_.leaderboardsShown;
    log("game service: leaderboard shown", leaderboardId);
}

std::vector<LeaderboardRow> DesktopGameService::leaderboardRows(const std::string& leaderboardId) const {
    auto it = best_.find(leaderboardId);
    if (it == best_.end()) return {};
    // The local player is the only one known, so the board is a single row at rank 1, or empty
    // before the first score.
    return {{1, player_, it->second}};
}

DesktopCloudStore::DesktopCloudStore(std::string path) : path_(std::move(path)) { refresh(); }

void DesktopCloudStore::refresh() {
    // The file replaces the map instead of being merged into it, so a key removed from the file is
    // gone here too.
    values_.clear();
    const nlohmann::json j = readObject(path_, "cloud:");
    for (const auto& [key, value] : j.items()) {
        if (value.is_string())
            values_[key] = value.get<std::string>();
        else
            log("cloud: value that is not text left out", key);
    }
}

std::string DesktopCloudStore::get(const std::string& key) const {
    auto it = values_.find(key);
    // A missing key reads the same as one stored with an empty text.
    return it == values_.end() ? "" : it->second;
}

void DesktopCloudStore::set(const std::string& key, const std::string& value) {
    values_[key] = value;
    write();
}

// Changes the given keys, leaves the others as they are, and writes the file once for the whole
// batch.
void DesktopCloudStore::setMany(const std::map<std::string, std::string>& values) {
    for (const auto& [k, v] : values) values_[k] = v;
    write();
}

void DesktopCloudStore::write() {
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [k, v] : values_) j[k] = v;
    writeObject(path_, j, "cloud:");
}

}  // namespace morvel::platform
