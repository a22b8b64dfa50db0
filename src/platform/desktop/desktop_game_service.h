#pragma once
#include <map>
#include <string>

#include "platform/game_service.h"

namespace morvel::platform {

/// The desktop's stand-in for a phone's game service: the user at the desk is the signed-in
/// player ($USER), and what a phone would show (a leaderboard, an achievement banner) is
/// logged and recorded.
class DesktopGameService final : public GameService {
public:
    DesktopGameService();
    void signIn() override;
    bool signedIn() const override { return true; }
    std::string playerName() const override { return player_; }
    void submitScore(const std::string& leaderboardId, long value) override;
    void unlockAchievement(const std::string& achievementId) override;
    void showLeaderboard(const std::string& leaderboardId) override;
    const GameServiceRecord& record() const override { return record_; }

private:
    std::string player_;
    GameServiceRecord record_;
};

/// The desktop's cloud: the values as one JSON object of strings in a file, read when made
/// and written whole (atomically) at every change. A damaged file reads as empty.
class DesktopCloudStore final : public CloudStore {
public:
    /// `path`: the file kept (created at the first `set`).
    explicit DesktopCloudStore(std::string path);
    bool available() const override { return true; }
    std::string get(const std::string& key) const override;
    void set(const std::string& key, const std::string& value) override;

private:
    std::string path_;
    std::map<std::string, std::string> values_;
};

}  // namespace morvel::platform
