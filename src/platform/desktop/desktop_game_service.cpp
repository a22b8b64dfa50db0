#include "platform/desktop/desktop_game_service.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>

#include "base/log.h"
#include "platform/storage.h"

namespace morvel::platform {

DesktopGameService::DesktopGameService() {
    const char* user = std::getenv("USER");
    player_ = user && *user ? user : "player";
}

void DesktopGameService::signIn() { log("game service: signed in as", player_); }

void DesktopGameService::submitScore(const std::string& leaderboardId, long value) {
    record_.lastLeaderboard = leaderboardId;
    record_.lastScore = value;
    ++record_.scoresSubmitted;
    log("game service: score", value, "on", leaderboardId);
}

void DesktopGameService::unlockAchievement(const std::string& achievementId) {
    record_.lastAchievement = achievementId;
    log("game service: achievement banner", achievementId);
}

void DesktopGameService::showLeaderboard(const std::string& leaderboardId) {
    record_.lastLeaderboard = leaderboardId;
    ++record_.leaderboardsShown;
    log("game service: leaderboard shown", leaderboardId);
}

DesktopCloudStore::DesktopCloudStore(std::string path) : path_(std::move(path)) {
    std::error_code ec;
    if (!std::filesystem::exists(path_, ec)) return;
    auto bytes = Storage::readFile(path_);
    nlohmann::json j = bytes ? nlohmann::json::parse(*bytes, nullptr, false) : nlohmann::json();
    if (!j.is_object()) {
        log("cloud: damaged file read as empty", path_);
        return;
    }
    for (const auto& [key, value] : j.items()) {
        if (value.is_string())
            values_[key] = value.get<std::string>();
        else
            log("cloud: value that is not text left out", key);
    }
}

std::string DesktopCloudStore::get(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? "" : it->second;
}

void DesktopCloudStore::set(const std::string& key, const std::string& value) {
    values_[key] = value;
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [k, v] : values_) j[k] = v;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
    if (!Storage::writeFileAtomic(path_, j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)))
        log("cloud: cannot write", path_);
}

}  // namespace morvel::platform
