#pragma once
#include <string>

namespace morvel::platform {

/// What the game asked of its game service, kept by every side so runs can be compared.
struct GameServiceRecord {
    std::string lastLeaderboard;  ///< id of the leaderboard last scored on or shown
    long lastScore = 0;
    int scoresSubmitted = 0;
    std::string lastAchievement;
    int leaderboardsShown = 0;
};

/// The platform's game service (leaderboard, achievement, the player's name).
class GameService {
public:
    virtual ~GameService() = default;
    virtual void signIn() = 0;
    virtual bool signedIn() const = 0;
    /// The signed-in player's name; empty when there is none.
    virtual std::string playerName() const = 0;
    /// Reports a score to the leaderboard with the given id (a build setting).
    virtual void submitScore(const std::string& leaderboardId, long value) = 0;
    virtual void unlockAchievement(const std::string& achievementId) = 0;
    /// Shows the leaderboard with the given id over the game.
    virtual void showLeaderboard(const std::string& leaderboardId) = 0;

    /// Everything asked so far.
    virtual const GameServiceRecord& record() const = 0;
    int leaderboardsShown() const { return record().leaderboardsShown; }
    int scoresSubmitted() const { return record().scoresSubmitted; }
};

/// The cloud key-value store: small strings kept beside the player's account.
class CloudStore {
public:
    virtual ~CloudStore() = default;
    /// There is a store to keep values in (false: `set` is dropped, `get` reads empty).
    virtual bool available() const = 0;
    /// The value under `key`; empty when there is none.
    virtual std::string get(const std::string& key) const = 0;
    virtual void set(const std::string& key, const std::string& value) = 0;
};

}  // namespace morvel::platform
