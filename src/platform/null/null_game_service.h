#pragma once
#include <map>
#include <string>

#include "platform/game_service.h"

namespace morvel::platform {

/// No game service: nobody signs in, and what the game asked is recorded only.
class NullGameService : public GameService {
public:
    void signIn() override {}
    bool signedIn() const override { return false; }
    std::string playerName() const override { return ""; }
    void submitScore(const std::string& id, long value) override {
        record_.lastLeaderboard = id;
        record_.lastScore = value;
        ++record_.scoresSubmitted;
    }
    void unlockAchievement(const std::string& id) override {
        record_.lastAchievement = id;
        unlocked_[id] = true;
    }
    bool achieved(const std::string& id) const override { return unlocked_.count(id) > 0; }
    std::vector<LeaderboardRow> leaderboardRows(const std::string&) const override { return {}; }
    void showLeaderboard(const std::string& id) override {
        record_.lastLeaderboard = id;
        ++record_.leaderboardsShown;
    }
    const GameServiceRecord& record() const override { return record_; }

private:
    GameServiceRecord record_;
    std::map<std::string, bool> unlocked_;
};

/// No cloud: values live in memory for this run, and `available()` says there is no store.
class NullCloudStore final : public CloudStore {
public:
    bool available() const override { return false; }
    std::string get(const std::string& key) const override {
        auto it = values_.find(key);
        return it == values_.end() ? "" : it->second;
    }
    void set(const std::string& key, const std::string& value) override { values_[key] = value; }

private:
    std::map<std::string, std::string> values_;
};

}  // namespace morvel::platform
