#pragma once
#include <map>
#include <string>

#include "platform/game_service.h"

namespace morvel::platform {

/// The desktop's game service: a local player profile (a JSON file: the player's name,
/// the best score of each leaderboard, the unlocked achievements). The user at the desk is
/// signed in ($USER unless the profile names someone); the game draws the leaderboard and
/// the achievement banner itself.
class DesktopGameService final : public GameService {
public:
    /// `profilePath`: the profile file (read now, written whole at every change); empty:
    /// the profile lives in memory for this run.
    explicit DesktopGameService(std::string profilePath = "");
    void signIn() override;
    bool signedIn() const override { return true; }
    std::string playerName() const override { return player_; }
    void submitScore(const std::string& leaderboardId, long value) override;
    void unlockAchievement(const std::string& achievementId) override;
    void showLeaderboard(const std::string& leaderboardId) override;
    bool achieved(const std::string& achievementId) const override { return achievements_.count(achievementId) > 0; }
    std::vector<LeaderboardRow> leaderboardRows(const std::string& leaderboardId) const override;
    const GameServiceRecord& record() const override { return record_; }

private:
    void save() const;

    std::string path_;
    std::string player_;
    std::map<std::string, long> best_;
    std::map<std::string, bool> achievements_;
    GameServiceRecord record_;
};

/// The desktop's cloud: the values as one JSON object of strings in a file, meant to sit in
/// a folder a file-sync tool shares between machines. Read when made and at `refresh`,
/// written whole (atomically) at every change. A damaged file reads as empty.
class DesktopCloudStore final : public CloudStore {
public:
    /// `path`: the file kept (created at the first `set`).
    explicit DesktopCloudStore(std::string path);
    bool available() const override { return true; }
    std::string get(const std::string& key) const override;
    void set(const std::string& key, const std::string& value) override;
    void setMany(const std::map<std::string, std::string>& values) override;
    void refresh() override;

private:
    void write();

    std::string path_;
    std::map<std::string, std::string> values_;
};

}  // namespace morvel::platform
