#pragma once
#include <string>

namespace morvel::platform {

/// The platform's game service (leaderboard, achievement, the player's name). The desktop
/// build has no such service; `NullGameService` records what was asked of it.
class GameService {
public:
    virtual ~GameService() = default;
    virtual void signIn() = 0;
    virtual bool signedIn() const = 0;
    virtual std::string playerName() const = 0;
    /// Reports a score to the leaderboard with the given id (a build setting).
    virtual void submitScore(const std::string& leaderboardId, long value) = 0;
    virtual void unlockAchievement(const std::string& achievementId) = 0;
    /// Shows the leaderboard with the given id over the game.
    virtual void showLeaderboard(const std::string& leaderboardId) = 0;
};

class NullGameService : public GameService {
public:
    void signIn() override {}
    bool signedIn() const override { return false; }
    std::string playerName() const override { return ""; }
    void submitScore(const std::string& id, long value) override {
        lastLeaderboard = id;
        lastScore = value;
        ++scoresSubmitted;
    }
    void unlockAchievement(const std::string& id) override { lastAchievement = id; }
    void showLeaderboard(const std::string& id) override {
        lastLeaderboard = id;
        ++leaderboardsShown;
    }

    std::string lastLeaderboard;
    long lastScore = 0;
    int scoresSubmitted = 0;
    std::string lastAchievement;
    int leaderboardsShown = 0;
};

/// The cloud key-value store; the desktop keeps no cloud copy.
class CloudStore {
public:
    virtual ~CloudStore() = default;
    virtual bool available() const = 0;
    virtual std::string get(const std::string& key) const = 0;
    virtual void set(const std::string& key, const std::string& value) = 0;
};

class NullCloudStore : public CloudStore {
public:
    bool available() const override { return false; }
    std::string get(const std::string&) const override { return ""; }
    void set(const std::string&, const std::string&) override {}
};

}  // namespace morvel::platform
